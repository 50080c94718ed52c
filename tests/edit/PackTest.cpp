// Images built again from a folder and its manifest, and what the folder must not hold refused.
#include "EditFixture.h"

namespace {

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
    for (std::uint32_t i = 0; i < Blocks; ++i)
        image.Put(i * 64, {.length = 64, .span = 64, .name = "b", .date = i == 0 ? "SMT" + high : high, .version = high});
    const std::vector<std::uint8_t> bytes = image.Bytes();
    EXPECT_EQ(RoundTrip(bytes), bytes);
    EXPECT_GT(std::filesystem::file_size(dir.File("parts/manifest.json")), 16U * 1024 * 1024);
}

TEST_F(Edit, PackGrowsABlockAndRecomputesItsCheckValue)
{
    auto bytes = Build(Standard());
    Sign(bytes, Standard(), {Crc::Zlib, Cover::Payload, true});
    quarnet::UnpackImage(WriteImage(bytes), dir.File("parts"));
    WriteFile(dir.File("parts/02-maincode.bin"), std::vector<std::uint8_t>(0x20000, 7)); // 64 bytes more than before
    std::string manifest = Text(dir.File("parts/manifest.json"));
    manifest.replace(manifest.find("\"name\": \"logo\""), 14, "\"name\": \"splash\"");
    Put(dir.File("parts/manifest.json"), manifest);
    const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    EXPECT_FALSE(report.Identical);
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
    Put(dir.File("parts/manifest.json"), manifest);
    // A link at a block file's name is refused, and so is a FIFO, which is never opened.
    std::rename(dir.File("parts/03-logo.bin").c_str(), dir.File("logo.bin").c_str());
    std::error_code noLinks;
    std::filesystem::create_symlink(dir.File("logo.bin"), dir.File("parts/03-logo.bin"), noLinks);
    EXPECT_THROW(quarnet::PackFolder(dir.File("parts"), dir.File("out.bin")), EFOpenError);
    std::remove(dir.File("parts/03-logo.bin").c_str());
#ifndef _WIN32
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
            ADD_FAILURE() << "refused only when a file was read: " << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
}

TEST_F(Edit, PackTakesATailUpToTheCapWhateverThePayloadsHold)
{
    // The block files fill the chain: they do not count against the image's size.
    quarnet::UnpackImage(WriteImage(Build(Standard())), dir.File("parts"));
    const std::uint64_t tail = quarnet::MaxEditImageSize - 0x1F0000 - 0x10000;
    std::filesystem::resize_file(dir.File("parts/tail.bin"), tail);
    const quarnet::PackReport report = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    EXPECT_EQ(report.Size, 0x1F0000 + tail);
    EXPECT_EQ(std::filesystem::file_size(dir.File("out.bin")), 0x1F0000 + tail);
    std::filesystem::resize_file(dir.File("parts/tail.bin"), tail + 0x10001);
    EXPECT_THROW(quarnet::PackFolder(dir.File("parts"), dir.File("out2.bin")), EEditError);
}

} // namespace
