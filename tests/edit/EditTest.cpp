/*
 * Tests unpacking an image into a folder, packing the folder again, replacing one block and
 * verifying check values. A typical test builds a chain with Build, fills in check values with
 * Sign, stores it through WriteImage in the fixture's temporary folder, calls the code under test
 * and compares the files written with the bytes in memory. Expected CRCs come from edit_images or
 * zlib, apart from the tested code. Sign has to run once the content is final, and bytes changed
 * after it stand for damage. Refusals are checked by exception type or message and, in several
 * tests, by the absence of output.
 */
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

namespace {

std::string Text(const std::string& fileName)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened yields an empty
    // string, so a wrong path shows up later, not here.
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const std::string& fileName, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // code under test opens it.
    std::ofstream(fileName, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::uint32_t> Numbers(const std::vector<quarnet::BlockChange>& changes)
{
    std::vector<std::uint32_t> numbers;
    for (const quarnet::BlockChange& change : changes)
        numbers.push_back(change.After.Number);
    return numbers;
}

// The finding that names the check value scheme (or says none is recognised).
quarnet::VerifyFinding SchemeFinding(const quarnet::VerifyReport& report)
{
    for (const auto& finding : report.Findings) {
        // A finding about a single block carries a Block; the one about the whole image does not.
        if (finding.Check == "check-value" && !finding.Block)
            return finding;
    }
    // Nonfatal: the caller goes on with a default finding.
    ADD_FAILURE() << "no check value finding";
    return {};
}

// Leaves out notes, such as the one that no check value was recognised, so an empty result does
// not mean that check values were found.
std::vector<quarnet::VerifyFinding> Failures(const quarnet::VerifyReport& report)
{
    std::vector<quarnet::VerifyFinding> failures;
    for (const auto& finding : report.Findings) {
        if (finding.Status == FindingStatus::Fails)
            failures.push_back(finding);
    }
    return failures;
}

// A request built member by member (GCC warns of aggregate optionals falsely).
quarnet::ReplaceRequest Request(const std::string& image, const std::string& name, std::uint32_t number,
                                const std::string& payload, const std::string& out)
{
    quarnet::ReplaceRequest request;
    request.ImageFile = image;
    // Block numbers start at 1, so 0 is free to mean selection by name; a name given along with a
    // number is ignored.
    if (number != 0)
        request.Block.Number = number;
    else
        request.Block.Name = name;
    request.PayloadFile = payload;
    request.OutFile = out;
    return request;
}

// Each test gets a folder of its own, but steps inside one test share it: WriteImage reuses
// image.bin unless given another name, and RoundTrip works with the fixed names parts and
// packed.bin.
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
        // Unpacking refuses a folder that is not empty, so a second round trip in one test needs
        // parts removed first.
        quarnet::UnpackImage(image, dir.File("parts"));
        const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("packed.bin"));
        if (identical)
            *identical = report.Identical;
        return ReadFile(dir.File("packed.bin"));
    }

    TempDir dir;
};

struct RoundTripCase {
    const char* What;
    std::vector<std::uint8_t> Bytes;
};

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> cases;
    auto signedImage = Build(Standard());
    Sign(signedImage, Standard(), {Crc::Zlib, Cover::Payload, true});
    cases.push_back({"four blocks with check values", signedImage});
    cases.push_back({"a tail past the bound", Build(Standard(), 70000)});

    // Odd positions, a span of 0 stepped by its length, a length unlike the span, and
    // texts with bytes after their zero, Latin-1 and a slash.
    auto odd = Build({{"a/b", 0x1003, 10}, {"maincode", 0x2001, 100}, {"x", 0x1F0000 - 0x3004, 50}}, 5);
    // Block 2 starts at 0x1003, so this clears its span at bytes 8-11. The walk then steps by the
    // length, 0x2001, and still lands on block 3 at 0x3004.
    odd[0x1003 + 8] = odd[0x1003 + 9] = odd[0x1003 + 10] = odd[0x1003 + 11] = 0; // span 0: step by length
    odd[0x1003 + 4 + 3] = 0x01; // length 0x2001 stays
    // Sets the high byte of the length, giving 0x12001003, while the span that leads to the next
    // block stays 0x1003.
    odd[4] = 0x12;               // length of block 1 differs from its span
    odd[16 + 4] = 0;             // "a/b" then a zero, then bytes
    // Byte 22 lies behind the zero that ends the name; it has to come back although the name as
    // text does not show it.
    odd[16 + 6] = 'Z';
    // Overwrites the one letter of block 3's name. A lone 0xE9 is not valid UTF-8, so the JSON
    // manifest cannot carry it as a raw byte.
    odd[0x3004 + 16] = 0xE9;
    odd[0x3004 + 64 + 49] = 0x42; // no padding byte
    cases.push_back({"odd positions and fields", odd});
    return cases;
}

TEST_F(Edit, UnpackThenPackGivesTheSameBytes)
{
    for (const RoundTripCase& item : RoundTripCases()) {
        SCOPED_TRACE(item.What);
        std::filesystem::remove_all(dir.File("parts"));
        bool identical = false;
        EXPECT_EQ(RoundTrip(item.Bytes, &identical), item.Bytes);
        EXPECT_TRUE(identical);
    }
}

TEST_F(Edit, UnpackWritesPayloadsTailAndManifest)
{
    const auto bytes = Build(Standard(), 100);
    quarnet::UnpackImage(WriteImage(bytes), dir.File("parts"));
    const auto logo = ReadFile(dir.File("parts/03-logo.bin"));
    // Logo starts at 0x10000 + 0x20000 = 0x30000. Its file holds the payload with its padding,
    // without the 64 header bytes.
    EXPECT_EQ(logo, std::vector<std::uint8_t>(bytes.begin() + 0x30000 + 64, bytes.begin() + 0x40000));
    EXPECT_EQ(ReadFile(dir.File("parts/tail.bin")), std::vector<std::uint8_t>(bytes.begin() + 0x1F0000, bytes.end()));
    const quarnet::Manifest manifest = quarnet::ParseManifest(Text(dir.File("parts/manifest.json")));
    ASSERT_EQ(manifest.Blocks.size(), 4U);
    // Build stores 0xA5000000 combined with the position shifted right by 16, which is 3 for
    // 0x30000.
    EXPECT_EQ(manifest.Blocks[2].Block.Word0, 0xA5000003U);
    EXPECT_EQ(manifest.Blocks[2].Block.Padding, quarnet::PaddingByte::Ones);
    EXPECT_EQ(manifest.End, 0x1F0000U);
}

TEST_F(Edit, UnpackRefusesChainsThatCannotBeRebuiltAndWritesNothing)
{
    struct Case {
        const char* What;
        std::uint32_t SpanOfBlock2;
        std::size_t FileSize;
        const char* Reason;
    };
    // Block 2 sits at 0x10000, so a span of 0xFFFF0000 brings the sum to 0x100000000, which is 0
    // in 32 bits. In the second case the chain would end at 0x1F0000, but the file is cut to
    // 0x100000.
    const Case cases[] = {
        {"a step back", 0xFFFF0000U, 0x1F0000, "wraps around"},
        {"past the end", 0x1E0000, 0x100000, "past the end of the file"},
        {"a zero step", 0, 0x1F0000, "both 0"},
        {"a step inside the header", 32, 0x1F0000, "shorter than its 64-byte header"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.What);
        auto bytes = Build({{"boot", 0x10000, 10}, {"maincode", 0x1E0000, 10}});
        bytes.resize(item.FileSize, 0xFF);
        for (std::size_t i = 0; i < 4; ++i) {
            // Length and span get the same big-endian value: with a span of 0 alone, the walk
            // would fall back to the length and the zero case would not be refused.
            bytes[0x10000 + 4 + i] = static_cast<std::uint8_t>(item.SpanOfBlock2 >> (24 - 8 * static_cast<int>(i)));
            bytes[0x10000 + 8 + i] = static_cast<std::uint8_t>(item.SpanOfBlock2 >> (24 - 8 * static_cast<int>(i)));
        }
        const std::string folder = dir.File(std::string("parts-") + item.What);
        try {
            quarnet::UnpackImage(WriteImage(bytes), folder);
            ADD_FAILURE() << "not refused";
        } catch (const EEditError& error) {
            EXPECT_NE(std::string(error.what()).find("block 2 \"maincode\" at 0x00010000"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(item.Reason), std::string::npos) << error.what();
        }
        // The keyword struct is needed because the function stat hides the type of the same name.
        // A nonzero result shows that no folder was made.
        struct stat info {};
        EXPECT_NE(stat(folder.c_str(), &info), 0);
    }
}

TEST_F(Edit, UnpackRefusesAFolderThatIsNotEmpty)
{
    const std::string image = WriteImage(Build(Standard()));
    Put(dir.File("keep"), "x");
    // The folder already holds image.bin and keep; the refusal must leave what is there alone.
    EXPECT_THROW(quarnet::UnpackImage(image, dir.Path().string()), EEditError);
    EXPECT_EQ(Text(dir.File("keep")), "x");
}

// Replace with payloads of several sizes: the result verifies, and only what the rules
// move differs.
TEST_F(Edit, ReplaceKeepsEveryOtherBlockAndTheCheckValues)
{
    auto bytes = Build(Standard(), 16);
    Sign(bytes, Standard(), {Crc::Mpeg2, Cover::WholeExtract, false});
    const std::string image = WriteImage(bytes);
    struct Case {
        const char* What;
        std::size_t Size;
        std::uint32_t NewSpan; // of logo
    };
    // The header takes 64 bytes of the span: 0x10000 - 64 fills it exactly, and 0x10000 + 10 needs
    // 0x1004A, rounded up to 0x20000. A payload of 100 bytes is padded and leaves the span as it
    // is.
    const Case cases[] = {
        {"smaller", 100, 0x10000},
        {"the same", 0x10000 - 64, 0x10000},
        {"larger, within the last block's padding", 0x10000 + 10, 0x20000},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.What);
        std::vector<std::uint8_t> payload(item.Size);
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i * 31 % 199);
        WriteFile(dir.File("payload.bin"), payload);
        quarnet::ReplaceRequest request = Request(image, "logo", 0, dir.File("payload.bin"), dir.File("out.bin"));
        request.Version = "2.0";
        const quarnet::PackReport report = quarnet::ReplaceBlock(request);
        // When logo grows, rootfs moves from 0x40000 to 0x50000 and gives up 0x10000 of padding,
        // so it is listed too. The parentheses keep the commas inside the braces from splitting
        // the macro's arguments.
        EXPECT_EQ(Numbers(report.Changes),
                  (item.NewSpan == 0x10000 ? std::vector<std::uint32_t>{3} : std::vector<std::uint32_t>{3, 4}));
        const auto out = ReadFile(dir.File("out.bin"));
        ASSERT_EQ(out.size(), bytes.size());
        EXPECT_TRUE(Failures(quarnet::VerifyImage(dir.File("out.bin"))).empty());
        // Blocks 1 and 2 untouched, byte for byte.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 0x30000, out.begin()));
        // The new payload, then the padding up to the new span.
        const auto logo = out.begin() + 0x30000 + 64;
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), logo));
        EXPECT_TRUE(std::all_of(logo + static_cast<std::ptrdiff_t>(payload.size()), out.begin() + 0x30000 + item.NewSpan,
                                [](std::uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(std::string(out.begin() + 0x30000 + 48, out.begin() + 0x30000 + 51), "2.0");
        // The last block keeps its data and its end, and the tail stays.
        const std::uint32_t rootfs = 0x30000 + item.NewSpan;
        // Compared from byte 16 on, because the first 16 bytes hold the length, the span and the
        // check value, which change when the block shrinks.
        EXPECT_TRUE(std::equal(bytes.begin() + 0x40000 + 16, bytes.begin() + 0x40000 + 64 + 7000, out.begin() + rootfs + 16));
        EXPECT_TRUE(std::equal(bytes.begin() + 0x1F0000, bytes.end(), out.begin() + 0x1F0000));
    }
}

TEST_F(Edit, ReplaceRefusesAPayloadTheLastBlockHasNoRoomFor)
{
    const std::string image = WriteImage(Build(Standard()));
    // With the header this rounds up to a span of 0x1D0000, 0x1C0000 more than the present
    // 0x10000. The last block spans 0x1B0000 in all, so its padding cannot absorb that.
    WriteFile(dir.File("payload.bin"), std::vector<std::uint8_t>(0x1C0000, 1));
    try {
        quarnet::ReplaceBlock(Request(image, "logo", 0, dir.File("payload.bin"), dir.File("out.bin")));
        ADD_FAILURE() << "not refused";
    } catch (const EEditError& error) {
        EXPECT_NE(std::string(error.what()).find("block 3 grows the chain by 0x1C0000 bytes"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
    struct stat info {};
    EXPECT_NE(stat(dir.File("out.bin").c_str(), &info), 0);
}

TEST_F(Edit, ReplaceRefusesAnAmbiguousNameWithTheNumbersAndTheImageAsOutput)
{
    // Blocks 3 and 4 share a name, so selection by name has no single answer and the message has
    // to list both numbers.
    const std::string image = WriteImage(Build({{"boot", 0x10000, 1}, {"maincode", 0x10000, 1}, {"logo", 0x10000, 1},
                                                {"logo", 0x1C0000, 1}}));
    WriteFile(dir.File("payload.bin"), {1, 2, 3});
    try {
        quarnet::ReplaceBlock(Request(image, "logo", 0, dir.File("payload.bin"), dir.File("out.bin")));
        ADD_FAILURE() << "not refused";
    } catch (const EEditError& error) {
        EXPECT_NE(std::string(error.what()).find("blocks 3, 4"), std::string::npos) << error.what();
    }
    // Selecting by number gets past the ambiguous name, so what is refused here is writing over
    // the image being read.
    EXPECT_THROW(quarnet::ReplaceBlock(Request(image, "", 4, dir.File("payload.bin"), image)),
                 EFCreateError);
    std::error_code noLinks; // Wine may make none
    // With the error code a platform without symbolic links is reported instead of throwing, and
    // the check is skipped. Through the link the output path differs as text but leads to the same
    // file.
    std::filesystem::create_symlink(image, dir.File("link.bin"), noLinks);
    if (!noLinks) {
        EXPECT_THROW(quarnet::ReplaceBlock(Request(image, "", 4, dir.File("payload.bin"), dir.File("link.bin"))),
                     EFCreateError);
    }
}

TEST(CheckValue, Mpeg2CrcIsTheBitwiseOneForEveryLengthAndSplit)
{
    const std::string check = "123456789";
    EXPECT_EQ(quarnet::Crc32Mpeg2(0xFFFFFFFFU, std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
              0x0376E6E7U); // the catalogue's check value of CRC-32/MPEG-2
    std::vector<std::uint8_t> bytes(41);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const std::span<const std::uint8_t> all(bytes.data(), size);
        EXPECT_EQ(quarnet::Crc32Mpeg2(0xFFFFFFFFU, all), Mpeg2Bitwise(bytes.data(), size));
        // The first part's result becomes the start value of the second, so at cut 0 the empty
        // part must hand 0xFFFFFFFF through unchanged.
        for (std::size_t cut = 0; cut <= size; cut += 3)
            EXPECT_EQ(quarnet::Crc32Mpeg2(quarnet::Crc32Mpeg2(0xFFFFFFFFU, all.first(cut)), all.subspan(cut)),
                      Mpeg2Bitwise(bytes.data(), size));
    }
}

// The densest chain unpack takes, 31,744 blocks of 64 bytes, with every text byte one the
// manifest escapes as \u00XX: its manifest (about 19 MiB) is one pack reads back.
TEST_F(Edit, PackReadsBackTheLargestManifestUnpackWrites)
{
#ifdef _WIN32
    GTEST_SKIP() << "31744 block files take many minutes under Wine";
#endif
    constexpr std::uint32_t Blocks = 0x1F0000 / 64;
    ImageBuilder image(0x1F0000);
    const std::string high(16, '\xE9');
    // A span of 64 is the bare header, so the payloads are empty and the load lies in the number
    // of files and manifest entries.
    for (std::uint32_t i = 0; i < Blocks; ++i)
        image.Put(i * 64, {.length = 64, .span = 64, .name = "b", .date = i == 0 ? "SMT" + high : high, .version = high});
    const std::vector<std::uint8_t> bytes = image.Bytes();
    EXPECT_EQ(RoundTrip(bytes), bytes);
    // Guards the premise: with a manifest of 16 MiB or less the round trip would no longer show
    // that a large one can be read.
    EXPECT_GT(std::filesystem::file_size(dir.File("parts/manifest.json")), 16U * 1024 * 1024);
}

TEST_F(Edit, VerifyRecognisesEachScheme)
{
    for (const quarnet::CheckScheme scheme : quarnet::AllCheckSchemes()) {
        SCOPED_TRACE(quarnet::SchemeId(scheme));
        // Crc and Cover values without a branch fall to Mpeg2 and WholeExtract, so a new one needs
        // its own branch to be signed rightly.
        const Scheme local{scheme.Crc == quarnet::CheckCrc::Zlib ? Crc::Zlib : Crc::Mpeg2,
                           scheme.Cover == quarnet::CheckCover::Payload    ? Cover::Payload
                           : scheme.Cover == quarnet::CheckCover::FromName ? Cover::FromName
                                                                           : Cover::WholeExtract,
                           scheme.Order == quarnet::CheckOrder::BigEndian};
        // Under FromName the last block's stretch runs from 0x40010 to 0x1F0010, so the image
        // needs 16 bytes behind the chain.
        auto bytes = Build(Standard(), 16);
        Sign(bytes, Standard(), local);
        const quarnet::VerifyReport report = quarnet::VerifyImage(WriteImage(bytes));
        EXPECT_TRUE(report.AllHold());
        EXPECT_EQ(SchemeFinding(report).Text,
                  "bytes 12-15 hold the " + quarnet::SchemeText(scheme) + ": all 4 blocks with a value match");
    }
}

TEST_F(Edit, VerifyReportsACorruptedPayloadByte)
{
    auto bytes = Build(Standard());
    Sign(bytes, Standard(), {Crc::Zlib, Cover::Payload, false});
    // One bit changes after signing, so block 2's stored value is stale. The other three blocks
    // still match, enough to recognise the scheme and to fail block 2 by it.
    bytes[0x10000 + 64 + 1234] ^= 0x01;
    const auto failures = Failures(quarnet::VerifyImage(WriteImage(bytes)));
    ASSERT_EQ(failures.size(), 1U);
    const std::uint32_t stored = std::uint32_t{bytes[0x10000 + 12]} | std::uint32_t{bytes[0x10000 + 13]} << 8 |
                                 std::uint32_t{bytes[0x10000 + 14]} << 16 | std::uint32_t{bytes[0x10000 + 15]} << 24;
    // Computed over the damaged payload, since that is what verify finds in the file.
    const std::uint32_t computed = ValueOf(bytes, 0x10000, 0x20000, 0x20000, {Crc::Zlib, Cover::Payload, false});
    EXPECT_EQ(failures[0].Text, fmt::format("block 2 \"maincode\" at 0x00010000: bytes 12-15 do not hold its check value: "
                                            "they hold 0x{:08X}, its check value is 0x{:08X}", stored, computed));
    EXPECT_EQ(failures[0].Block, 2U);
    EXPECT_EQ(failures[0].Stored, stored);
    EXPECT_EQ(failures[0].Computed, computed);
}

// The recognition rule over the four standard blocks signed with CRC-32/MPEG-2 of the
// payload: only blocks whose bytes 12-15 are not all zero count, and the scheme must match
// at least two of them and more than half; then every one it does not match fails.
struct RecognitionCase {
    const char* What;
    std::vector<std::uint32_t> Damaged; // positions of blocks whose payload is changed after signing
    std::vector<std::uint32_t> Zeroed;  // positions of blocks whose bytes 12-15 are set to zero
    bool EndsInOwnCrc = false;          // the first block's payload ends in its own CRC, so its CRC is 0
    bool Recognised = false;
    std::vector<std::string> Failures;
};

TEST_F(Edit, VerifyRecognisesTheSchemeByTheValuedBlocksAndFailsEachItDoesNotMatch)
{
    const std::string third = "block 3 \"logo\" at 0x00030000: bytes 12-15 do not hold its check value";
    const std::string fourth = "block 4 \"rootfs\" at 0x00040000: bytes 12-15 do not hold its check value";
    // One damaged of four leaves 3 matches of 4; two leave 2 of 4, not more than half. With one
    // value zeroed, one damaged leaves 2 of 3; with two zeroed, 1 of 2. In the last case block 2
    // alone matches among blocks 2, 3 and 4; taking block 1's zero for a match would give 2 of 3
    // and a scheme recognised wrongly.
    const RecognitionCase cases[] = {
        {"intact", {}, {}, false, true, {}},
        {"one of four damaged", {0x30000}, {}, false, true, {third}},
        {"two of four damaged: not more than half", {0x30000, 0x40000}, {}, false, false, {}},
        {"a zero value holds none", {}, {0x10000}, false, true, {}},
        {"one damaged of three valued", {0x30000}, {0x10000}, false, true, {third}},
        {"one damaged of two valued: fewer than two match", {0x30000}, {0x10000, 0x40000}, false, false, {}},
        {"a zero value whose CRC is 0 does not count", {0x30000, 0x40000}, {0}, true, false, {}},
    };
    const Scheme scheme{Crc::Mpeg2, Cover::Payload, true};
    for (const RecognitionCase& item : cases) {
        SCOPED_TRACE(item.What);
        auto bytes = Build(Standard());
        if (item.EndsInOwnCrc) {
            const std::uint32_t end = Standard()[0].Span;
            // A CRC without final inversion becomes 0 once its own value, high byte first, follows
            // the data. The last 4 payload bytes take it, and Sign then stores 0 in block 1 as its
            // computed value.
            const std::uint32_t crc = Mpeg2Bitwise(bytes.data() + 64, end - 64 - 4);
            for (std::uint32_t i = 0; i < 4; ++i)
                bytes[end - 4 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            ASSERT_EQ(Mpeg2Bitwise(bytes.data() + 64, end - 64), 0U);
        }
        Sign(bytes, Standard(), scheme);
        // Has to follow Sign, or the values would be computed over the changed bytes and match.
        for (const std::uint32_t pos : item.Damaged)
            bytes[pos + 64 + 10] ^= 0x01;
        for (const std::uint32_t pos : item.Zeroed)
            PutValue(bytes, pos, 0, true);
        std::filesystem::remove(dir.File("image.bin"));
        const quarnet::VerifyReport report = quarnet::VerifyImage(WriteImage(bytes));
        EXPECT_EQ(SchemeFinding(report).Text == "no check value recognised in bytes 12-15", !item.Recognised);
        std::vector<std::string> failures;
        for (const auto& failure : Failures(report))
            failures.push_back(failure.Text.substr(0, failure.Text.find(": they hold")));
        EXPECT_EQ(failures, item.Failures);
        // Without a recognised scheme there is a note and no failure, so AllHold stays true even
        // with damaged payloads.
        EXPECT_EQ(report.AllHold(), item.Failures.empty());
    }
}

TEST_F(Edit, VerifySaysNoCheckValueForRandomBytes)
{
    auto bytes = Build(Standard());
    // A fixed seed gives the same bytes on every run. Bits 16 to 23 are taken, as the low bits of
    // such a generator repeat after short periods.
    std::uint32_t seed = 12345;
    // The starts of the four standard blocks, so the missing scheme does not come from empty check
    // value fields.
    for (const std::uint32_t pos : {0U, 0x10000U, 0x30000U, 0x40000U}) {
        for (int i = 0; i < 4; ++i) {
            seed = seed * 1103515245U + 12345U;
            bytes[pos + 12 + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(seed >> 16);
        }
    }
    const quarnet::VerifyReport report = quarnet::VerifyImage(WriteImage(bytes));
    EXPECT_TRUE(report.AllHold());
    EXPECT_EQ(SchemeFinding(report).Status, FindingStatus::Note);
    EXPECT_EQ(SchemeFinding(report).Text, "no check value recognised in bytes 12-15");
}

TEST_F(Edit, PackGrowsABlockAndRecomputesItsCheckValue)
{
    auto bytes = Build(Standard());
    Sign(bytes, Standard(), {Crc::Zlib, Cover::Payload, true});
    quarnet::UnpackImage(WriteImage(bytes), dir.File("parts"));
    // With the header the new payload needs 0x20040 bytes, so the span goes from 0x20000 to
    // 0x30000.
    WriteFile(dir.File("parts/02-maincode.bin"), std::vector<std::uint8_t>(0x20000, 7)); // 64 bytes more than before
    std::string manifest = Text(dir.File("parts/manifest.json"));
    manifest.replace(manifest.find("\"name\": \"logo\""), 14, "\"name\": \"splash\"");
    Put(dir.File("parts/manifest.json"), manifest);
    const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    EXPECT_FALSE(report.Identical);
    // Block 2 grew, block 3 moved and was renamed, and block 4 starts 0x10000 later and gives that
    // much from its padding, which keeps the file size the same.
    EXPECT_EQ(Numbers(report.Changes), (std::vector<std::uint32_t>{2, 3, 4}));
    const auto out = ReadFile(dir.File("out.bin"));
    EXPECT_EQ(out.size(), bytes.size());
    EXPECT_TRUE(Failures(quarnet::VerifyImage(dir.File("out.bin"))).empty());
    // Grown by one alignment unit: logo now at 0x40000, named anew.
    EXPECT_EQ(std::string(out.begin() + 0x40000 + 16, out.begin() + 0x40000 + 22), "splash");
}

TEST_F(Edit, PackRefusesWhatTheFolderMustNotHold)
{
    quarnet::UnpackImage(WriteImage(Build(Standard())), dir.File("parts"));
    const std::string manifest = Text(dir.File("parts/manifest.json"));
    struct Case {
        const char* What;
        std::string From, To;
        const char* Message;
    };
    // Each From has to occur in the manifest, since a miss makes replace throw and the test fail.
    // 1769472 is 0x1B0000, the span of the fourth block, which the message counts from 0 as
    // blocks[3].
    const Case cases[] = {
        {"a path out of the folder", "\"file\": \"03-logo.bin\"", "\"file\": \"../image.bin\"", "blocks[2].file: expected the name of a file"},
        {"a long name", "\"name\": \"logo\"", "\"name\": \"logo-of-seventeen\"", "blocks[2].name: expected a text of at most 16 bytes, not 17"},
        {"a missing span", "\"span\": 1769472,", "", "blocks[3].span: expected a member here"},
        {"a bad word", "\"word0\": \"a5000003\"", "\"word0\": \"A5\"", "blocks[2].word0: expected 8 lower-case hexadecimal digits"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.What);
        std::string changed = manifest;
        changed.replace(changed.find(item.From), item.From.size(), item.To);
        Put(dir.File("parts/manifest.json"), changed);
        try {
            quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
            ADD_FAILURE() << "not refused";
        } catch (const EEditError& error) {
            EXPECT_NE(std::string(error.what()).find(item.Message), std::string::npos) << error.what();
        }
    }
    // Restored so that the refusals below come from what stands at 03-logo.bin and not from the
    // manifest.
    Put(dir.File("parts/manifest.json"), manifest);
    // A link at a block file's name is refused, and so is a FIFO, which is never opened.
    std::rename(dir.File("parts/03-logo.bin").c_str(), dir.File("logo.bin").c_str());
    std::error_code noLinks;
    // Where no link can be made, the name is absent after the rename above, and the same exception
    // is expected.
    std::filesystem::create_symlink(dir.File("logo.bin"), dir.File("parts/03-logo.bin"), noLinks);
    EXPECT_THROW(quarnet::PackFolder(dir.File("parts"), dir.File("out.bin")), EFOpenError);
    std::remove(dir.File("parts/03-logo.bin").c_str());
#ifndef _WIN32
    // Opening a FIFO for reading would wait for a writer, so a pack that opened it would hang
    // here. The link had to go first to free the name.
    mkfifo(dir.File("parts/03-logo.bin").c_str(), 0600);
    EXPECT_THROW(quarnet::PackFolder(dir.File("parts"), dir.File("out.bin")), EFOpenError);
#endif
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
}

} // namespace

namespace {

// A manifest of one block spanning span bytes from 0, its tail at span, both files named.
std::string OneBlockManifest(std::uint32_t span, std::uint64_t tailSize)
{
    const std::string zeros(64, '0');
    // Doubled braces stand for single ones in the format string. {1} fills the span, the length
    // and the tail's position alike, so the tail begins where the block ends.
    return fmt::format(R"({{"format": "quarnet-unpack 1", "size": 0, "sha256": "{0}", "check_value": null,
"blocks": [{{"number": 1, "file": "01-boot.bin", "position": 0, "span": {1}, "length": {1}, "name": "boot",
"version": "", "date": "SMT", "word0": "00000000", "word12": "00000000", "padding": "0xFF", "sha256": "{0}",
"check_value_matches": false}}],
"tail": {{"file": "tail.bin", "position": {1}, "size": {2}, "sha256": "{0}"}}}})",
                       zeros, span, tailSize);
}

TEST_F(Edit, PackRefusesAnImageOverTheCapFromTheManifestBeforeReadingAFile)
{
    // The chain alone ends past the cap: refused before the block file (absent here) is
    // looked for, so a huge sparse file is never read.
    std::filesystem::create_directory(dir.File("parts"));
    // The cap is 256 MiB. In the first pair the span exceeds it with no tail at all; in the second
    // the chain is small, and a tail as large as the cap takes the sum over it.
    for (const auto& [span, tail] : {std::pair<std::uint32_t, std::uint64_t>{0xF0000000U, 0},
                                     {0x1F0000U, quarnet::MaxEditImageSize}}) {
        Put(dir.File("parts/manifest.json"), OneBlockManifest(span, tail));
        try {
            quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
            ADD_FAILURE() << "not refused";
        } catch (const EEditError& error) {
            EXPECT_NE(std::string(error.what()).find("the image would hold more than 268435456 bytes"), std::string::npos)
                << error.what();
        } catch (const std::exception& error) {
            // Neither named file exists, so a pack that opened files before adding up the sizes
            // would end here with another exception.
            ADD_FAILURE() << "refused only when a file was read: " << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
}

TEST_F(Edit, PackTakesATailUpToTheCapWhateverThePayloadsHold)
{
    // The block files fill the chain: they do not count against the image's size.
    quarnet::UnpackImage(WriteImage(Build(Standard())), dir.File("parts"));
    // Leaves the image 0x10000 bytes short of the cap: 268435456 - 65536 = 268369920 in all.
    const std::uint64_t tail = quarnet::MaxEditImageSize - 0x1F0000 - 0x10000;
    // resize_file throws for a missing file, so this relies on unpack writing tail.bin even for an
    // image without a tail. The added bytes read as zeros.
    std::filesystem::resize_file(dir.File("parts/tail.bin"), tail);
    const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    EXPECT_EQ(report.Size, 0x1F0000 + tail);
    EXPECT_EQ(std::filesystem::file_size(dir.File("out.bin")), 0x1F0000 + tail);
    // 0x10001 more puts the total one byte over the cap.
    std::filesystem::resize_file(dir.File("parts/tail.bin"), tail + 0x10001);
    EXPECT_THROW(quarnet::PackFolder(dir.File("parts"), dir.File("out2.bin")), EEditError);
}

} // namespace

namespace {

// 256 adjacent blocks up to the bound, each BlockLength reaching the end of the file and
// each holding the CRC-32 of those bytes from byte 16 (from the last block back): every
// value is right, and checking them all would sum 256 MiB of overlapping stretches.
std::vector<std::uint8_t> OverlappingCheckStretches()
{
    // 256 spans of 0x1F00 make up 0x1F0000; the file goes on for 0x10000 bytes after the chain.
    constexpr std::uint32_t Span = 0x1F00;
    constexpr std::uint32_t Size = 0x200000;
    std::vector<std::pair<std::string, std::uint32_t>> blocks;
    for (int i = 0; i < 256; ++i)
        blocks.emplace_back(i == 1 ? std::string("maincode") : fmt::format("b{}", i), Span);
    ImageBuilder image = ImageBuilder::Chain(blocks, Size);
    // The stretch ends at pos + 16 + (Size - pos - 16) = Size, whichever block it starts in.
    for (std::uint32_t pos = 0; pos < 256 * Span; pos += Span)
        image.PutBE32(pos + 4, Size - pos - 16);
    // A stretch covers the check values of the blocks after it, so storing those later would make
    // this one wrong. The exit test sits in the body because an unsigned pos would wrap instead of
    // going below 0.
    for (std::uint32_t pos = 255 * Span;; pos -= Span) {
        const std::vector<std::uint8_t>& bytes = image.Bytes();
        image.PutBE32(pos + 12, static_cast<std::uint32_t>(crc32(0, bytes.data() + pos + 16, Size - pos - 16)));
        if (pos == 0)
            break;
    }
    return image.Bytes();
}

TEST_F(Edit, CheckValuesPastTheBytesCheckedPerImageAreNotCheckedAndNotFailed)
{
    const std::vector<std::uint8_t> bytes = OverlappingCheckStretches();
    const std::string image = WriteImage(bytes);
    const quarnet::VerifyReport report = quarnet::VerifyImage(image);
    // Both flags must come from one report: the scheme is named from the blocks that were checked,
    // and a note tells of those that were not.
    bool recognised = false;
    bool notChecked = false;
    for (const quarnet::VerifyFinding& finding : report.Findings) {
        if (finding.Check != "check-value")
            continue;
        EXPECT_NE(finding.Status, FindingStatus::Fails) << finding.Text;
        recognised = recognised || finding.Text.find("of BlockLength bytes from byte 16") != std::string::npos;
        notChecked = notChecked || (finding.Status == FindingStatus::Note &&
                                    finding.Text.find("blocks not checked") != std::string::npos);
    }
    EXPECT_TRUE(recognised);
    EXPECT_TRUE(notChecked);

    // Unchanged, pack gives the same bytes. Told that every value matched, it has more
    // values to compute than it may afford: those past the bound are kept, and named.
    bool identical = false;
    EXPECT_EQ(RoundTrip(bytes, &identical), bytes);
    EXPECT_TRUE(identical);
    std::string manifest = Text(dir.File("parts/manifest.json"));
    for (std::size_t at; (at = manifest.find("\"check_value_matches\": false")) != std::string::npos;)
        manifest.replace(at, 29, "\"check_value_matches\": true");
    Put(dir.File("parts/manifest.json"), manifest);
    const quarnet::PackReport packed = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    // The stored values were right from the start, so the output equals the input whether a value
    // was recomputed or kept; NotRecomputed is what shows that the bound took effect.
    EXPECT_FALSE(packed.NotRecomputed.empty());
    EXPECT_EQ(ReadFile(dir.File("out.bin")), bytes);
}

} // namespace

namespace {

// Text that is no manifest is refused with a message that names manifest.json: nesting past
// a manifest's four levels at once (32 MiB of "[" took 21 s and 2.5 GB before "not JSON"),
// and every error of the parser, a number out of range included.
TEST(Manifest, DeepNestingAndParserErrorsAreRefusedNamingTheManifest)
{
    // The outer object, the blocks array, the block object, the array for file and the one inside
    // it make five levels. The JSON is well formed, so the refusal has to come from the depth.
    const std::string nested = "{\"format\": \"quarnet-unpack 1\", \"blocks\": [{\"file\": [[]]}]}";
    struct Case {
        const char* What;
        std::string Text;
        const char* Message;
    };
    // 1e400 is valid JSON syntax but too large for a double, so it raises another kind of parser
    // error than the missing value does.
    const Case cases[] = {
        {"32 MiB of [", std::string(32u << 20, '['), "manifest.json: not a manifest: its values nest deeper than the 4 levels a manifest has"},
        {"a fifth level, well formed", nested, "manifest.json: not a manifest: its values nest deeper than the 4 levels a manifest has"},
        {"a number out of range", "{\"size\": 1e400}", "manifest.json: not JSON: [json.exception.out_of_range.406]"},
        {"not JSON", "{\"size\": }", "manifest.json: not JSON: [json.exception.parse_error.101]"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.What);
        try {
            quarnet::ParseManifest(item.Text);
            ADD_FAILURE() << "not refused";
        } catch (const EEditError& error) {
            // rfind from position 0 tests for a prefix and leaves the rest of the parser's wording
            // open.
            EXPECT_EQ(std::string(error.what()).rfind(item.Message, 0), 0U) << error.what();
        } catch (const std::exception& error) {
            // Reached when an exception of the parser escapes without being turned into an
            // EEditError.
            ADD_FAILURE() << "not an edit error: " << error.what();
        }
    }
}

} // namespace
