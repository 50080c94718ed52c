#include "EditImages.h"
#include "TempDir.h"

#include "edit/EditError.h"
#include "edit/Verify.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

using namespace edit_images;

namespace {

// Five blocks up to the bound; block 4 "defaultdb" at 0x40000 is the one damaged.
std::vector<Block> Five()
{
    return {{"boot", 0x10000, 900}, {"maincode", 0x20000, 5000}, {"logo", 0x10000, 3000}, {"defaultdb", 0x10000, 2000},
            {"rootfs", 0x1A0000, 7000}};
}

void PutBE32(std::vector<std::uint8_t>& bytes, std::uint32_t pos, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        bytes[pos + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void SetStep(std::vector<std::uint8_t>& bytes, std::uint32_t pos, std::uint32_t step)
{
    PutBE32(bytes, pos + 4, step);
    PutBE32(bytes, pos + 8, step);
}

std::string Finding(const quarnet::VerifyReport& report, const std::string& check)
{
    for (const auto& finding : report.Findings) {
        if (finding.Check == check)
            return (finding.Status == quarnet::FindingStatus::Fails ? "FAIL: " : "ok: ") + finding.Text;
    }
    return "none";
}

struct BreakCase {
    const char* What;
    void (*Damage)(std::vector<std::uint8_t>&);
    const char* Told;    // verify's "adjacent" finding
    bool Repaired;       // --fix gives the image back as it was
    const char* Refusal; // else: part of --fix's refusal
};

const BreakCase Breaks[] = {
    {"a span too long", [](std::vector<std::uint8_t>& bytes) { SetStep(bytes, 0x40000, 0x12345); },
     "FAIL: block 4 \"defaultdb\" at 0x00040000: span 0x00012345 leads to 0x00052345, where no header is; a header that "
     "continues the chain is at 0x00050000: span 0x00010000 would reach it",
     true, nullptr},
    {"a span too short", [](std::vector<std::uint8_t>& bytes) { SetStep(bytes, 0x40000, 0x8000); },
     "FAIL: block 4 \"defaultdb\" at 0x00040000: span 0x00008000 leads to 0x00048000, where no header is; a header that "
     "continues the chain is at 0x00050000: span 0x00010000 would reach it",
     true, nullptr},
    {"span and length zeroed", [](std::vector<std::uint8_t>& bytes) { SetStep(bytes, 0x40000, 0); },
     "FAIL: block 4 \"defaultdb\" at 0x00040000: its span and length are both 0, so the chain stops there; a header that "
     "continues the chain is at 0x00050000: span 0x00010000 would reach it",
     true, nullptr},
    {"a header overwritten", [](std::vector<std::uint8_t>& bytes) { std::fill_n(bytes.begin() + 0x40000, 64, 0xFF); },
     "FAIL: block 3 \"logo\" at 0x00030000: span 0x00010000 leads to 0x00040000, where no header is; a header that "
     "continues the chain is at 0x00050000: span 0x00020000 would reach it",
     false, "may be the one damaged"},
    {"a span too long and nothing after it",
     [](std::vector<std::uint8_t>& bytes) {
         SetStep(bytes, 0x40000, 0x12345);
         std::fill_n(bytes.begin() + 0x50000, 64, 0x00);
     },
     "FAIL: block 4 \"defaultdb\" at 0x00040000: span 0x00012345 leads to 0x00052345, where no header is; no header that "
     "continues the chain was found after it (every 0x40 bytes)",
     false, "cannot be repaired clearly"},
};

class ChainRepair : public ::testing::TestWithParam<bool> { // with check values or without
protected:
    std::vector<std::uint8_t> Intact() const
    {
        auto bytes = Build(Five(), 16);
        if (GetParam())
            Sign(bytes, Five(), {Crc::Zlib, Cover::Payload, true});
        return bytes;
    }
    std::string Write(const std::vector<std::uint8_t>& bytes)
    {
        std::filesystem::remove(dir.File("broken.bin"));
        WriteFile(dir.File("broken.bin"), bytes);
        return dir.File("broken.bin");
    }
    TempDir dir;
};

TEST_P(ChainRepair, VerifyNamesTheCulpritAndFixRepairsOnlyAClearContinuation)
{
    for (const BreakCase& item : Breaks) {
        SCOPED_TRACE(item.What);
        const std::vector<std::uint8_t> intact = Intact();
        std::vector<std::uint8_t> broken = intact;
        item.Damage(broken);
        const std::string image = Write(broken);
        const quarnet::VerifyReport report = quarnet::VerifyImage(image);
        EXPECT_EQ(Finding(report, "adjacent"), item.Told);
        EXPECT_FALSE(report.AllHold());
        EXPECT_EQ(Finding(report, "bound").rfind("FAIL: ", 0), 0U) << Finding(report, "bound");

        std::filesystem::remove(dir.File("fixed.bin"));
        if (item.Repaired) {
            const quarnet::FixReport fixed = quarnet::FixImage(image, dir.File("fixed.bin"));
            EXPECT_EQ(ReadFile(dir.File("fixed.bin")), intact);
            ASSERT_EQ(fixed.Changes.size(), 1U);
            EXPECT_EQ(fixed.Changes[0].After.Number, 4U);
            EXPECT_EQ(fixed.Changes[0].After.Span, 0x10000U);
            EXPECT_EQ(fixed.Changes[0].After.Length, 0x10000U);
            EXPECT_TRUE(quarnet::VerifyImage(dir.File("fixed.bin")).AllHold());
        } else {
            try {
                quarnet::FixImage(image, dir.File("fixed.bin"));
                ADD_FAILURE() << "not refused";
            } catch (const quarnet::EEditError& error) {
                EXPECT_NE(std::string(error.what()).find(item.Refusal), std::string::npos) << error.what();
                EXPECT_NE(std::string(error.what()).find("nothing is written"), std::string::npos) << error.what();
            }
            EXPECT_FALSE(std::filesystem::exists(dir.File("fixed.bin")));
        }
        EXPECT_EQ(ReadFile(image), broken);
    }
}

INSTANTIATE_TEST_SUITE_P(CheckValues, ChainRepair, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Signed" : "Unsigned"; });

// A wrong check value under a scheme whose stretch covers the next header's bytes 12-15:
// verify fails both blocks, and --fix, from the last block back, sets the one value, after
// which the other matches again.
TEST(ChainRepairValues, FixSetsEveryWrongCheckValueAndRefusesWhenNothingIsWrong)
{
    TempDir dir;
    const Scheme scheme{Crc::Mpeg2, Cover::FromName, false};
    auto intact = Build(Five(), 16);
    Sign(intact, Five(), scheme);
    auto broken = intact;
    PutBE32(broken, 0x30000 + 12, 0x12345678); // logo's value, which maincode's covers
    WriteFile(dir.File("broken.bin"), broken);
    const quarnet::VerifyReport report = quarnet::VerifyImage(dir.File("broken.bin"));
    std::vector<std::uint32_t> failing;
    for (const auto& finding : report.Findings) {
        if (finding.Status == quarnet::FindingStatus::Fails && finding.Check == "check-value")
            failing.push_back(*finding.Block);
    }
    EXPECT_EQ(failing, (std::vector<std::uint32_t>{2, 3}));

    const quarnet::FixReport fixed = quarnet::FixImage(dir.File("broken.bin"), dir.File("fixed.bin"));
    EXPECT_EQ(ReadFile(dir.File("fixed.bin")), intact);
    ASSERT_EQ(fixed.Changes.size(), 1U);
    EXPECT_EQ(fixed.Changes[0].After.Number, 3U);
    EXPECT_TRUE(fixed.Changes[0].CheckValueOnly());
    EXPECT_EQ(fixed.Changes[0].Before.Word12, 0x12345678U);

    // Nothing wrong, or nothing recognised: refused, nothing written.
    WriteFile(dir.File("intact.bin"), intact);
    WriteFile(dir.File("plain.bin"), Build(Five(), 16));
    for (const char* name : {"intact.bin", "plain.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(quarnet::FixImage(dir.File(name), dir.File("none.bin")), quarnet::EEditError);
        EXPECT_FALSE(std::filesystem::exists(dir.File("none.bin")));
    }
    // The image itself as OUT is refused.
    EXPECT_THROW(quarnet::FixImage(dir.File("broken.bin"), dir.File("broken.bin")), std::exception);
    EXPECT_EQ(ReadFile(dir.File("broken.bin")), broken);
}

} // namespace

namespace {

// A whole chain has no culprit, whatever its texts hold: a name with a control byte or
// 0xFF is the device's business.
TEST(ChainRepairValues, AWholeChainWithOddTextsHasNoCulprit)
{
    TempDir dir;
    auto bytes = Build(Five(), 16);
    bytes[0x30000 + 18] = 0x1B;
    bytes[0x40000 + 16] = 0xFF;
    WriteFile(dir.File("odd.bin"), bytes);
    const quarnet::VerifyReport report = quarnet::VerifyImage(dir.File("odd.bin"));
    EXPECT_EQ(Finding(report, "adjacent"), "ok: the chain is a run of adjacent blocks");
    EXPECT_TRUE(report.AllHold());
}

} // namespace

namespace {

// A header overwritten with text-like bytes (its step runs far past the end of the file)
// is no span or check value --fix can set: it refuses, saying what fails, never that the
// chain is whole and every value matches.
TEST(ChainRepairValues, FixRefusesWhatItCannotRepairSayingWhatFails)
{
    TempDir dir;
    auto bytes = Build(Five(), 16);
    Sign(bytes, Five(), {Crc::Zlib, Cover::Payload, true});
    std::fill_n(bytes.begin() + 0x40000, 64, 'A');
    WriteFile(dir.File("overwritten.bin"), bytes);
    EXPECT_EQ(Finding(quarnet::VerifyImage(dir.File("overwritten.bin")), "inside"),
              "FAIL: block 4 \"AAAAAAAAAAAAAAAA\" at 0x00040000 runs to 0x41454141, past the end of the file at "
              "0x001F0010");
    try {
        quarnet::FixImage(dir.File("overwritten.bin"), dir.File("fixed.bin"));
        ADD_FAILURE() << "not refused";
    } catch (const quarnet::EEditError& error) {
        const std::string what = error.what();
        EXPECT_EQ(what.find("every check value matches"), std::string::npos) << what;
        EXPECT_NE(what.find("nothing is written"), std::string::npos) << what;
        EXPECT_NE(what.find("block 4 \"AAAAAAAAAAAAAAAA\" at 0x00040000 runs to 0x41454141"), std::string::npos) << what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("fixed.bin")));
}

} // namespace

namespace {

// A block whose bytes 12-15 are 0 holds no value: a note, with the value it would hold, so
// that every block shows its stored and its computed value.
TEST(ChainRepairValues, ABlockWithoutAValueShowsTheValueItWouldHold)
{
    TempDir dir;
    auto bytes = Build(Five(), 16);
    const Scheme scheme{Crc::Zlib, Cover::Payload, true};
    Sign(bytes, Five(), scheme);
    const std::uint32_t value = ValueOf(bytes, 0x30000, 0x10000, 0x10000, scheme);
    PutBE32(bytes, 0x30000 + 12, 0);
    WriteFile(dir.File("unvalued.bin"), bytes);
    const quarnet::VerifyReport report = quarnet::VerifyImage(dir.File("unvalued.bin"));
    EXPECT_TRUE(report.AllHold());
    const auto logo = std::find_if(report.Findings.begin(), report.Findings.end(),
                                   [](const quarnet::VerifyFinding& finding) { return finding.Block == 3U; });
    ASSERT_NE(logo, report.Findings.end());
    EXPECT_EQ(logo->Status, quarnet::FindingStatus::Note);
    EXPECT_EQ(logo->Stored, 0U);
    EXPECT_EQ(logo->Computed, value);
    EXPECT_EQ(logo->Text, fmt::format("block 3 \"logo\" at 0x00030000: bytes 12-15 are 0: no check value (it would be 0x{:08X})",
                                      value));
}

} // namespace

namespace {

// The next header of the chain is the first one after the block: a chain of blocks at
// 0x1000 whose first block's span and length were set by hand goes on at 0x1000, not at
// the next 64 KiB, which would swallow four blocks into the first.
TEST_P(ChainRepair, TheContinuationIsTheNearestHeaderAfterTheBlock)
{
    const std::vector<Block> blocks{{"boot", 0x1000, 900},      {"maincode", 0x3000, 100}, {"logo", 0x1000, 300},
                                    {"defaultdb", 0x1000, 2000}, {"cfg", 0xA000, 2000},      {"rootfs", 0x1E0000, 7000}};
    auto intact = Build(blocks, 16);
    if (GetParam())
        Sign(intact, blocks, {Crc::Zlib, Cover::Payload, true});
    for (const std::uint32_t culprit : {0x0U, 0x1000U}) {
        SCOPED_TRACE(culprit);
        auto broken = intact;
        SetStep(broken, culprit, 0x1234);
        const std::string image = Write(broken);
        const std::uint32_t next = culprit == 0 ? 0x1000 : 0x4000;
        EXPECT_NE(Finding(quarnet::VerifyImage(image), "adjacent")
                      .find(fmt::format("span 0x00001234 leads to 0x{:08X}, where no header is; a header that continues the "
                                        "chain is at 0x{:08X}: span 0x{:08X} would reach it",
                                        culprit + 0x1234, next, next - culprit)),
                  std::string::npos)
            << Finding(quarnet::VerifyImage(image), "adjacent");
        std::filesystem::remove(dir.File("fixed.bin"));
        quarnet::FixImage(image, dir.File("fixed.bin"));
        EXPECT_EQ(ReadFile(dir.File("fixed.bin")), intact);
    }
}

} // namespace
