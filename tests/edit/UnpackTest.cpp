// Images taken apart into block files and a manifest, and packed back byte for byte.
#include "EditFixture.h"

namespace {

struct RoundTripCase {
    const char* What;
    std::vector<std::uint8_t> Bytes;
};

// Each case is a complete image, and the header edits below use big-endian fields: length in bytes
// 4-7, span in bytes 8-11, name from byte 16.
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
    odd[0x1003 + 8] = odd[0x1003 + 9] = odd[0x1003 + 10] = odd[0x1003 + 11] = 0; // span 0: step by length
    // With the span at 0 the walk adds this length instead: 0x1003 + 0x2001 = 0x3004, exactly
    // where block 3 starts.
    odd[0x1003 + 4 + 3] = 0x01; // length 0x2001 stays
    // This is the top byte of the length, which now exceeds the whole file. The walk still reaches
    // block 2 because the span of 0x1003 is not 0.
    odd[4] = 0x12;               // length of block 1 differs from its span
    odd[16 + 4] = 0;             // "a/b" then a zero, then bytes
    odd[16 + 6] = 'Z';
    odd[0x3004 + 16] = 0xE9;
    // Index 49 is the last of the block's 50 payload bytes.
    odd[0x3004 + 64 + 49] = 0x42; // no padding byte
    cases.push_back({"odd positions and fields", odd});
    return cases;
}

TEST_F(Edit, UnpackThenPackGivesTheSameBytes)
{
    for (const RoundTripCase& item : RoundTripCases()) {
        SCOPED_TRACE(item.What);
        // Unpacking refuses a folder that is not empty, so the parts of the previous case have to
        // go first.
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
    // The block file runs from the end of the header to the next block, so it holds 0xFFC0 bytes
    // with the padding included.
    EXPECT_EQ(logo, std::vector<std::uint8_t>(bytes.begin() + 0x30000 + 64, bytes.begin() + 0x40000));
    EXPECT_EQ(ReadFile(dir.File("parts/tail.bin")), std::vector<std::uint8_t>(bytes.begin() + 0x1F0000, bytes.end()));
    const quarnet::Manifest manifest = quarnet::ParseManifest(Text(dir.File("parts/manifest.json")));
    ASSERT_EQ(manifest.Blocks.size(), 4U);
    EXPECT_EQ(manifest.Blocks[2].Block.Word0, 0xA5000003U);
    EXPECT_EQ(manifest.Blocks[2].Block.Padding, quarnet::PaddingByte::Ones);
    // The end is where the chain stops and the tail begins, not the file size, which is 100 bytes
    // more.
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
    // Block 2 starts at 0x10000. Adding 0xFFFF0000 gives 0x100000000, which is 0 in 32 bits;
    // adding 0x1E0000 gives 0x1F0000, beyond a file of 0x100000 bytes.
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
            // Length and span get the same big-endian value, so falling back from a zero span to
            // the length finds 0 as well.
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
        struct stat info {};
        // The folder itself must not exist, so the chain has to be checked before anything is
        // created.
        EXPECT_NE(stat(folder.c_str(), &info), 0);
    }
}

TEST_F(Edit, UnpackRefusesAFolderThatIsNotEmpty)
{
    const std::string image = WriteImage(Build(Standard()));
    Put(dir.File("keep"), "x");
    // The target is the test's own directory, which already holds a file that must survive the
    // refusal.
    EXPECT_THROW(quarnet::UnpackImage(image, dir.Path().string()), EEditError);
    EXPECT_EQ(Text(dir.File("keep")), "x");
}

} // namespace
