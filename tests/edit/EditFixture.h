#pragma once

// What the edit tests share: an image written into a folder of the test's own, taken apart
// and packed again, and the findings of verify picked out.
#include "EditImages.h"
#include "TempDir.h"

#include "edit/CheckValue.h"
#include "edit/EditError.h"
#include "edit/Manifest.h"
#include "edit/Pack.h"
#include "edit/Unpack.h"
#include "edit/Verify.h"
#include "platform/stream/FileError.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace quarnet;

using namespace edit_images;
using quarnet::EEditError;
using quarnet::FindingStatus;

inline std::string Text(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Put(const std::string& fileName, const std::string& text)
{
    std::ofstream(fileName, std::ios::binary | std::ios::trunc) << text;
}

inline std::vector<std::uint32_t> Numbers(const std::vector<quarnet::BlockChange>& changes)
{
    std::vector<std::uint32_t> numbers;
    for (const quarnet::BlockChange& change : changes)
        numbers.push_back(change.After.Number);
    return numbers;
}

// The finding that names the check value scheme (or says none is recognised).
inline quarnet::VerifyFinding SchemeFinding(const quarnet::VerifyReport& report)
{
    for (const auto& finding : report.Findings) {
        if (finding.Check == "check-value" && !finding.Block)
            return finding;
    }
    ADD_FAILURE() << "no check value finding";
    return {};
}

inline std::vector<quarnet::VerifyFinding> Failures(const quarnet::VerifyReport& report)
{
    std::vector<quarnet::VerifyFinding> failures;
    for (const auto& finding : report.Findings) {
        if (finding.Status == FindingStatus::Fails)
            failures.push_back(finding);
    }
    return failures;
}

// A request built member by member (GCC warns of aggregate optionals falsely).
inline quarnet::ReplaceRequest Request(const std::string& image, const std::string& name, std::uint32_t number,
                                const std::string& payload, const std::string& out)
{
    quarnet::ReplaceRequest request;
    request.ImageFile = image;
    if (number != 0)
        request.Block.Number = number;
    else
        request.Block.Name = name;
    request.PayloadFile = payload;
    request.OutFile = out;
    return request;
}

class Edit : public ::testing::Test {
protected:
    std::string WriteImage(const std::vector<std::uint8_t>& bytes, const std::string& name = "image.bin")
    {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }

    // Unpacks and packs again; returns the bytes packed.
    std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& bytes, bool* identical = nullptr)
    {
        const std::string image = WriteImage(bytes);
        quarnet::UnpackImage(image, dir.File("parts"));
        const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("packed.bin"));
        if (identical)
            *identical = report.Identical;
        return ReadFile(dir.File("packed.bin"));
    }

    TempDir dir;
};
