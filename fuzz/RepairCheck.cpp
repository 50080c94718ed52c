/*
 * Verifies the input, asks FixImage for a repaired copy of the same image, and verifies that copy
 * again. A refusal ends the check early and must leave no copy; an accepted repair is read back,
 * checked and removed, so the next call starts without it.
 */
#include "RepairCheck.h"

#include "Require.h"
#include "edit/EditChain.h"
#include "edit/EditError.h"
#include "edit/Verify.h"

#include <span>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarnet;

namespace {

constexpr const char* FixedFile = "fixed.bin";

bool Exists(const char* name)
{
    struct stat info {};
    return ::stat(name, &info) == 0;
}

} // namespace

void CheckVerifyAndFix(const std::uint8_t* data, std::size_t size, const std::string& imageFileName)
{
    const VerifyReport report = VerifyBytes(std::span(data, size));
    Require(!report.Findings.empty(), "verify told nothing");
    try {
        FixImage(imageFileName, FixedFile);
    } catch (const EEditError&) {
        Require(!Exists(FixedFile), "verify --fix refused but left a file");
        return;
    }
    const std::vector<std::uint8_t> fixed = ReadWholeFile(FixedFile, MaxEditImageSize);
    Require(fixed.size() == size, "verify --fix changed the image's size");
    // Only a failing bound, adjacent or check-value finding breaks the rule; findings of other
    // checks may still fail in the copy.
    for (const VerifyFinding& finding : VerifyBytes(fixed).Findings) {
        Require(finding.Status != FindingStatus::Fails ||
                    (finding.Check != "bound" && finding.Check != "adjacent" && finding.Check != "check-value"),
                "verify --fix wrote a copy that does not verify");
    }
    ::unlink(FixedFile);
}
