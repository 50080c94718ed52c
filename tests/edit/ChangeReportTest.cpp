/*
 * Checks that the change lists of ReplaceBlock and PackFolder name exactly the blocks whose bytes
 * differ. Each test builds and signs an image, edits it through the code under test, reads the
 * result back and compares the report with a byte diff made by the helpers here. Walk splits an
 * image into blocks, DifferingBlocks numbers the unequal ones, and
 * ExpectEveryDifferenceInAListedBlock looks from the other side, so that bytes behind the chain
 * count too. Both tests run once for each scheme, since the scheme decides how far a change
 * spreads into other blocks' check values.
 */
#include "EditImages.h"
#include "TempDir.h"

#include "edit/CheckValue.h"
#include "edit/Pack.h"
#include "edit/Unpack.h"
#include "edit/Verify.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using namespace edit_images;

namespace {

// Translates by elimination: a Crc other than Zlib becomes Mpeg2, and a Cover other than Payload
// and FromName becomes WholeExtract. A new enumerator needs a branch of its own here.
Scheme LocalScheme(quarnet::CheckScheme scheme)
{
    return {scheme.Crc == quarnet::CheckCrc::Zlib ? Crc::Zlib : Crc::Mpeg2,
            scheme.Cover == quarnet::CheckCover::Payload    ? Cover::Payload
            : scheme.Cover == quarnet::CheckCover::FromName ? Cover::FromName
                                                            : Cover::WholeExtract,
            scheme.Order == quarnet::CheckOrder::BigEndian};
}

std::uint32_t BE32(const std::vector<std::uint8_t>& bytes, std::size_t pos)
{
    // No bounds check: pos + 3 must lie inside the vector.
    return std::uint32_t{bytes[pos]} << 24 | std::uint32_t{bytes[pos + 1]} << 16 | std::uint32_t{bytes[pos + 2]} << 8 |
           bytes[pos + 3];
}

// Pos is the block's offset in the image, Step the distance to the next block, header included.
struct Walked {
    std::uint32_t Pos;
    std::uint32_t Step;
};

// The chain by its spans, walked here apart from the code under test.
std::vector<Walked> Walk(const std::vector<std::uint8_t>& bytes)
{
    std::vector<Walked> blocks;
    for (std::uint32_t pos = 0; pos < 0x1F0000 - 16;) {
        const std::uint32_t span = BE32(bytes, pos + 8);
        // A span of 0 falls back to the length at byte 4. If both were 0 the loop would not
        // advance, so images given here need one of them set.
        const std::uint32_t step = span != 0 ? span : BE32(bytes, pos + 4);
        blocks.push_back({pos, step});
        pos += step;
    }
    return blocks;
}

// The numbers of the blocks whose bytes differ between the two images, by a byte diff of
// each block with the block of its number (same place, same size, same bytes, or it differs).
std::vector<std::uint32_t> DifferingBlocks(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    const std::vector<Walked> a = Walk(before);
    const std::vector<Walked> b = Walk(after);
    // Nonfatal, as a fatal check cannot stand in a function that returns a value; the loop then
    // compares the blocks both chains have.
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        // Place and size come first, so the byte comparison runs over equal stretches. A block
        // moved from 0x40000 to 0x50000 differs even if its bytes are the same.
        const bool same = a[i].Pos == b[i].Pos && a[i].Step == b[i].Step &&
                          std::equal(before.begin() + a[i].Pos, before.begin() + a[i].Pos + a[i].Step, after.begin() + b[i].Pos);
        if (!same)
            numbers.push_back(static_cast<std::uint32_t>(i + 1));
    }
    return numbers;
}

// Every byte where the images differ lies in a block listed.
void ExpectEveryDifferenceInAListedBlock(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                                         const std::vector<std::uint32_t>& listed)
{
    const std::vector<Walked> b = Walk(after);
    const std::set<std::uint32_t> numbers(listed.begin(), listed.end());
    // Equal sizes let the offsets of one image be used in the other. A mismatch leaves this
    // helper, not the calling test.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (numbers.count(static_cast<std::uint32_t>(i + 1)) != 0)
            continue;
        EXPECT_TRUE(std::equal(before.begin() + b[i].Pos, before.begin() + b[i].Pos + b[i].Step, after.begin() + b[i].Pos))
            << "block " << i + 1 << " differs but is not listed";
    }
    // The tail behind the last block has no number, so it must be unchanged in full.
    const std::size_t end = b.back().Pos + b.back().Step;
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(end), before.end(), after.begin() + static_cast<std::ptrdiff_t>(end)));
}

std::vector<std::uint32_t> Numbers(const quarnet::PackReport& report)
{
    std::vector<std::uint32_t> numbers;
    for (const quarnet::BlockChange& change : report.Changes)
        numbers.push_back(change.After.Number);
    return numbers;
}

struct ReplaceCase {
    const char* What;
    std::uint32_t Number;                    // the block replaced
    std::optional<std::size_t> PayloadSize;  // none: its own payload again, unless a version is given
    const char* Version = nullptr;
};

class ChangeReport : public ::testing::TestWithParam<quarnet::CheckScheme> {
protected:
    TempDir dir;
};

// Replace at the first, a middle and the last block, growing and shrinking, under each
// scheme: the blocks listed are exactly those whose bytes differ, and the result verifies.
TEST_P(ChangeReport, ReplaceListsExactlyTheBlocksWhoseBytesDiffer)
{
    const quarnet::CheckScheme scheme = GetParam();
    // FromName needs the 16 tail bytes: the signed length equals the span, so the last block's
    // stretch, counted from byte 16, ends at 0x1F0000 + 16.
    auto bytes = Build(Standard(), 16);
    Sign(bytes, Standard(), LocalScheme(scheme));
    WriteFile(dir.File("image.bin"), bytes);
    // The 64-byte header counts towards the span: 0x10000 + 5 bytes for block 1 need 0x10045, so
    // its span becomes 0x20000, while 100 bytes leave it at 0x10000.
    const ReplaceCase cases[] = {
        {"the first block, shrunk", 1, 100},
        {"the first block, grown", 1, 0x10000 + 5},
        {"a middle block, shrunk", 3, 10},
        {"a middle block, grown", 3, 0x18000},
        {"the last block, shrunk", 4, 50},
        {"the last block, grown into its padding", 4, 0x100000},
        {"the version only", 3, std::nullopt, "2.0"},
        {"its own payload", 2, std::nullopt},
    };
    for (const ReplaceCase& item : cases) {
        SCOPED_TRACE(item.What);
        quarnet::ReplaceRequest request;
        request.ImageFile = dir.File("image.bin");
        request.Block.Number = item.Number;
        request.OutFile = dir.File("out.bin");
        if (item.Version)
            request.Version = item.Version;
        std::vector<std::uint8_t> payload;
        if (item.PayloadSize) {
            payload.resize(*item.PayloadSize);
            // Values run from 1 to 241, so no payload byte looks like the 0xFF padding.
            for (std::size_t i = 0; i < payload.size(); ++i)
                payload[i] = static_cast<std::uint8_t>(i * 13 % 241 + 1);
        } else if (!item.Version) {
            const std::vector<Walked> walked = Walk(bytes);
            const Walked& own = walked[item.Number - 1];
            // Skips the header but takes in the padding: for block 2 these are 0x1FFC0 bytes from
            // 0x10040.
            payload.assign(bytes.begin() + own.Pos + 64, bytes.begin() + own.Pos + own.Step);
        }
        // With a version alone PayloadFile stays unset.
        if (item.PayloadSize || !item.Version) {
            WriteFile(dir.File("payload.bin"), payload);
            request.PayloadFile = dir.File("payload.bin");
        }
        const quarnet::PackReport report = quarnet::ReplaceBlock(request);
        const auto out = ReadFile(dir.File("out.bin"));
        const std::vector<std::uint32_t> listed = Numbers(report);
        EXPECT_EQ(listed, DifferingBlocks(bytes, out));
        ExpectEveryDifferenceInAListedBlock(bytes, out, listed);
        EXPECT_EQ(report.Identical, out == bytes);
        EXPECT_EQ(report.Identical, listed.empty());
        if (!item.PayloadSize && !item.Version) {
            EXPECT_TRUE(report.Identical);
        }
        const quarnet::VerifyReport verified = quarnet::VerifyImage(dir.File("out.bin"));
        EXPECT_TRUE(verified.AllHold()) << verified.Findings.back().Text;
        // A block listed for its check value alone is one whose value covers another's bytes.
        for (const quarnet::BlockChange& change : report.Changes) {
            // A FromName stretch ends 16 bytes into the next block and so covers that block's
            // check value. A change in block 4 can alter the value of block 3, and that in turn
            // the value of block 2.
            if (change.CheckValueOnly()) {
                EXPECT_EQ(scheme.Cover, quarnet::CheckCover::FromName) << change.After.Number;
            }
        }
    }
}

// pack lists the same way after a block file changed in the unpacked folder.
TEST_P(ChangeReport, PackListsExactlyTheBlocksWhoseBytesDiffer)
{
    const quarnet::CheckScheme scheme = GetParam();
    auto bytes = Build(Standard(), 16);
    Sign(bytes, Standard(), LocalScheme(scheme));
    WriteFile(dir.File("image.bin"), bytes);
    quarnet::UnpackImage(dir.File("image.bin"), dir.File("parts"));
    // Packed once before any edit, so that later changes come from the two edits below and not
    // from unpacking.
    const quarnet::PackReport same = quarnet::PackFolder(dir.File("parts"), dir.File("same.bin"));
    EXPECT_TRUE(same.Identical);
    EXPECT_TRUE(same.Changes.empty());
    WriteFile(dir.File("parts/02-maincode.bin"), std::vector<std::uint8_t>(0x20000, 7)); // grows by one unit
    const std::vector<std::uint8_t> text = ReadFile(dir.File("parts/manifest.json"));
    std::string manifest(text.begin(), text.end());
    manifest.replace(manifest.find("\"version\": \"1.0\""), 16, "\"version\": \"1.1\""); // of the first block
    WriteFile(dir.File("parts/manifest.json"), std::vector<std::uint8_t>(manifest.begin(), manifest.end()));
    const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    const auto out = ReadFile(dir.File("out.bin"));
    EXPECT_EQ(Numbers(report), DifferingBlocks(bytes, out));
    ExpectEveryDifferenceInAListedBlock(bytes, out, Numbers(report));
    EXPECT_FALSE(report.Identical);
    ASSERT_FALSE(report.Changes.empty());
    // Block 1 neither moves nor grows: its entry comes from the version edit, and "texts" comes
    // first even where its check value changes as well.
    EXPECT_EQ(report.Changes.front().After.Number, 1U);
    EXPECT_EQ(report.Changes.front().Kinds().front(), "texts");
    EXPECT_TRUE(quarnet::VerifyImage(dir.File("out.bin")).AllHold());
}

INSTANTIATE_TEST_SUITE_P(Schemes, ChangeReport, ::testing::ValuesIn(quarnet::AllCheckSchemes()),
                         [](const ::testing::TestParamInfo<quarnet::CheckScheme>& param) {
                             // Googletest takes letters, digits and underscores in a parameter
                             // name. The ids must stay distinct after the replacement, as
                             // duplicate names are refused.
                             std::string name = quarnet::SchemeId(param.param);
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             return name;
                         });

} // namespace
