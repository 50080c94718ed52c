/*
 * Runs the commands that take an image apart, rebuild it or check it, and tests both their results
 * and their refusals. The tests start from SignedImage, write it into the fixture's folder, run
 * the program through Run or RunCliUnder, and compare exit status, messages and the files left
 * behind. A successful edit is proved by its output, through byte equality with the source or a
 * verify run; a refused one by a missing output or an input that kept its bytes. Many messages are
 * compared whole, so rewording one in the program means changing it here too.
 */
#include "CliFixture.h"

#include <fmt/format.h>
#include <zlib.h>

#include <functional>

namespace {

// Four blocks up to the bound, the second naming the device, each with its CRC-32 (zlib)
// of the payload in bytes 12-15; payloads padded with 0xFF.
ImageBuilder SignedImage()
{
    // The spans place the blocks at 0x00000000, 0x00010000, 0x00020000 and 0x00030000, ending at
    // 0x1F0000; messages expected below quote these addresses. The name "logo" has to stay on
    // blocks 3 and 4, counted from 1, because the test of repeated names relies on that clash.
    const std::pair<const char*, std::uint32_t> blocks[] = {{"boot", 0x10000}, {"maincode", 0x10000}, {"logo", 0x10000}, {"logo", 0x1C0000}};
    std::vector<ImageBuilder::ChainBlock> chain;
    // The chain is still empty while the first block is built, so that block alone gets a date
    // starting with "SMT"; the others get "2".
    for (const auto& [name, span] : blocks)
        chain.push_back({.name = name, .span = span, .date = chain.empty() ? "SMT 1" : "2", .version = "1"});
    ImageBuilder image = ImageBuilder::Chain(chain, {.fill = ImageBuilder::Fill::Ones});
    std::uint32_t pos = 0;
    // Here pos walks the block starts. The payload begins 64 bytes into a block, so the CRC covers
    // span - 64 bytes. The pattern must be in place before the CRC is taken; storing the CRC at
    // pos + 12 changes nothing it covers, since that lies in the header.
    for (const auto& [name, span] : blocks) {
        // The pattern starts from the block's index, 0 to 3, so the two "logo" payloads differ as
        // well. Values wrap at a byte: in the block at 0x20000, i = 254 gives 256, stored as 0.
        for (std::uint32_t i = 0; i < 300; ++i)
            image.Bytes()[pos + 64 + i] = static_cast<std::uint8_t>(i + pos / 0x10000);
        image.PutBE32(pos + 12, static_cast<std::uint32_t>(crc32(0, image.Bytes().data() + pos + 64, span - 64)));
        pos += span;
    }
    return image;
}

TEST_F(CliTest, UnpackThenPackSaysTheImageIsIdentical)
{
    const ImageBuilder image = SignedImage();
    Write("image.bin", image);
    const CliResult unpack = Run({"unpack", "image.bin", "-C", "parts"});
    EXPECT_EQ(unpack.Status, 0) << unpack.Err;
    // Numbers in front of the names keep the two "logo" blocks apart on disk. The set is compared
    // whole, so an extra file fails the test just as a missing one does.
    EXPECT_EQ(FilesIn(dir.Path() / "parts"), (std::set<std::string>{"01-boot.bin", "02-maincode.bin", "03-logo.bin",
                                                                     "04-logo.bin", "tail.bin", "manifest.json"}));
    const std::vector<std::uint8_t> text = ReadFile(dir.File("parts/manifest.json"));
    const Json manifest = Json::parse(text.begin(), text.end());
    // unpack has to work out from the image how its check values are made and record it in the
    // manifest, the only description pack is given.
    EXPECT_EQ(manifest.at("check_value"), "crc32 payload big-endian");
    const CliResult pack = Run({"pack", "parts", "-o", "packed.bin"});
    EXPECT_EQ(pack.Status, 0) << pack.Err;
    EXPECT_EQ(Lines(pack.Out).back(), "no change: identical to the unpacked image");
    // The message alone would not prove the round trip, so the packed file is compared byte for
    // byte with the image, header fields and tail included.
    EXPECT_EQ(ReadFile(dir.File("packed.bin")), image.Bytes());
}

TEST_F(CliTest, ReplaceAsksForANumberWhenNamesRepeat)
{
    // The 100 bytes of 0x42 are far shorter than a block's payload space and differ from its
    // pattern, so the old check value cannot simply be kept.
    Write("image.bin", SignedImage());
    WriteFile(dir.File("new.bin"), std::vector<std::uint8_t>(100, 0x42));
    const CliResult ambiguous = Run({"replace", "image.bin", "logo", "new.bin", "-o", "out.bin"});
    EXPECT_EQ(ambiguous.Status, 1);
    EXPECT_EQ(ambiguous.Err, "quarnet-cli: 2 blocks are named \"logo\": blocks 3, 4; choose one with --number N\n");
    // The refusal must come before any output is created: out.bin is not in the folder, not even
    // as an empty file.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "new.bin"}));

    // With --number the name operand is dropped, so new.bin directly follows the number's value.
    const CliResult chosen = Run({"replace", "image.bin", "--number", "3", "new.bin", "-o", "out.bin", "--version", "2"});
    EXPECT_EQ(chosen.Status, 0) << chosen.Err;
    // verify recomputes the CRC-32, so its success shows that replace stored a new check value for
    // the new payload.
    const CliResult verify = Run({"verify", "out.bin"});
    EXPECT_EQ(verify.Status, 0) << verify.Out;
    EXPECT_NE(verify.Out.find("out.bin: ok: bytes 12-15 hold the CRC-32 (zlib) of the payload, stored big-endian"),
              std::string::npos) << verify.Out;
}

// The signature lies in the first block's date: an edit that takes it away would write a
// file no program takes for an image. Refused, and nothing written.
TEST_F(CliTest, ReplaceAndPackRefuseAnImageWithoutItsSignature)
{
    Write("image.bin", SignedImage());
    WriteFile(dir.File("new.bin"), std::vector<std::uint8_t>(100, 0x42));
    // Both commands must give the same text up to the date that would result; only the quoted
    // ending differs, "" for replace and "XYZ" for pack.
    const std::string told = "the image built would not be recognised, so it is not written: bytes 32 to 34, the first "
                             "three of the first block's date, must hold \"SMT\"; the date of block 1 \"boot\" at 0x00000000 would be ";
    const CliResult replaced = Run({"replace", "image.bin", "boot", "new.bin", "-o", "out.bin", "--date", ""});
    EXPECT_EQ(replaced.Status, 1);
    EXPECT_EQ(replaced.Err, "quarnet-cli: " + told + "\"\"\n");

    // ASSERT rather than EXPECT, because the manifest edited next exists only if unpack succeeded.
    ASSERT_EQ(Run({"unpack", "image.bin", "-C", "parts"}).Status, 0);
    const std::vector<std::uint8_t> text = ReadFile(dir.File("parts/manifest.json"));
    Json manifest = Json::parse(text.begin(), text.end());
    manifest["blocks"][0]["date"] = "XYZ";
    const std::string changed = manifest.dump(2);
    WriteFile(dir.File("parts/manifest.json"), std::vector<std::uint8_t>(changed.begin(), changed.end()));
    const CliResult packed = Run({"pack", "parts", "-o", "out.bin"});
    EXPECT_EQ(packed.Status, 1);
    EXPECT_EQ(packed.Err, "quarnet-cli: " + told + "\"XYZ\"\n");
    // One check at the end covers both commands, as both were told to write out.bin.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
}

// An output that is one of the inputs would destroy it: refused by identity, links included,
// and the input stays as it was.
TEST_F(CliTest, PackAndReplaceRefuseToWriteOverTheirInputs)
{
    Write("image.bin", SignedImage());
    WriteFile(dir.File("new.bin"), std::vector<std::uint8_t>(100, 0x42));
    ASSERT_EQ(Run({"unpack", "image.bin", "-C", "parts"}).Status, 0);
    // The link's target is relative, so it is resolved from the folder holding link.bin. It leads
    // to a block file that pack reads, though the two paths have nothing in common as text.
    std::filesystem::create_symlink("parts/03-logo.bin", dir.File("link.bin"));
    // Input is the file whose bytes must survive, which is not always the path given after -o: for
    // link.bin it is parts/03-logo.bin. What is the role the message must give that file.
    struct Case {
        std::vector<std::string> Arguments;
        std::string Input;
        std::string What;
    };
    const Case cases[] = {
        {{"pack", "parts", "-o", "parts/manifest.json"}, "parts/manifest.json", "the manifest being read"},
        {{"pack", "parts", "-o", "parts/01-boot.bin"}, "parts/01-boot.bin", "the block file 01-boot.bin being read"},
        {{"pack", "parts", "-o", "link.bin"}, "parts/03-logo.bin", "the block file 03-logo.bin being read"},
        {{"pack", "parts", "-o", "parts/tail.bin"}, "parts/tail.bin", "the tail tail.bin being read"},
        {{"replace", "image.bin", "boot", "new.bin", "-o", "new.bin"}, "new.bin", "the payload file being read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input);
        const std::vector<std::uint8_t> before = ReadFile(dir.File(c.Input));
        const CliResult result = Run(c.Arguments);
        EXPECT_EQ(result.Status, 1);
        // The message quotes the output as it was named, link.bin and not its target. That
        // argument is at index 3 for pack and at 3 + 2 = 5 for replace, which has two more
        // operands before -o.
        EXPECT_EQ(result.Err, "quarnet-cli: Cannot create file \"" + dir.File(c.Arguments[3 + (c.Arguments[0] == "replace" ? 2 : 0)]) +
                                  "\". The file is " + c.What + "\n");
        EXPECT_EQ(ReadFile(dir.File(c.Input)), before);
    }
}

// Texts of a manifest or an image in a message are bytes: shown whole (a zero byte no
// longer ends the message) and escaped as \xNN, UTF-8 or not, so U+200B and U+2028 show as
// their bytes; a text ending in a zero byte, which a header field cannot hold, is refused
// where the manifest is read; every parser error names manifest.json.
TEST_F(CliTest, EditMessagesShowTextsAsBytesAndWhole)
{
    Write("image.bin", SignedImage());
    ASSERT_EQ(Run({"unpack", "image.bin", "-C", "parts"}).Status, 0);
    const std::vector<std::uint8_t> text = ReadFile(dir.File("parts/manifest.json"));
    const Json manifest = Json::parse(text.begin(), text.end());
    // Changes are made to a fresh copy of the unpacked manifest, so an edit from one call does not
    // leak into the next and its message can be tied to a single change.
    const auto packWith = [&](const std::function<void(Json&)>& change) {
        Json changed = manifest;
        change(changed);
        const std::string dumped = changed.dump(2);
        WriteFile(dir.File("parts/manifest.json"), std::vector<std::uint8_t>(dumped.begin(), dumped.end()));
        return Run({"pack", "parts", "-o", "out.bin"});
    };
    const CliResult inside = packWith([](Json& m) {
        // The length 11 is needed because a plain literal would stop at the zero byte: 5 bytes for
        // "lo", zero and "go", then 6 more. Those 6 are UTF-8 for the code points E2, 80 and 8B,
        // so the manifest holds one code point per byte of the name.
        m["blocks"][2]["name"] = std::string("lo\0go\xC3\xA2\xC2\x80\xC2\x8B", 11); // the bytes of U+200B
        // The wrong position triggers the message that shows the name. Blocks 1 and 2 end at
        // 0x10000 + 0x10000 = 0x00020000, so 5 cannot be the start of block 3.
        m["blocks"][2]["position"] = 5;
    });
    EXPECT_EQ(inside.Err, "quarnet-cli: manifest.json: block 3 \"lo\\x00go\\xE2\\x80\\x8B\" at 0x00000005: "
                          "the block after the one before it starts at 0x00020000\n");
    const CliResult trailing = packWith([](Json& m) { m["blocks"][0]["version"] = std::string("1\0", 2); });
    EXPECT_EQ(trailing.Err, "quarnet-cli: manifest.json: blocks[0].version: expected a text that does not end in a zero "
                            "byte (a header's field is read up to its last non-zero byte)\n");
    // The text is {"size":1e400}: well-formed JSON, but the number is beyond the range of a
    // double, so the parser throws. Only the start of the message is compared, as the rest is the
    // JSON library's own wording.
    WriteFile(dir.File("parts/manifest.json"), {'{', '"', 's', 'i', 'z', 'e', '"', ':', '1', 'e', '4', '0', '0', '}'});
    const CliResult range = Run({"pack", "parts", "-o", "out.bin"});
    EXPECT_TRUE(range.Err.starts_with("quarnet-cli: manifest.json: not JSON: [json.exception.out_of_range.406]")) << range.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));

    WriteFile(dir.File("new.bin"), {1});
    // On the command line the name arrives as raw UTF-8 bytes, without the manifest's one code
    // point per byte, and must still be shown in the same escaped form.
    for (const auto& [name, shown] : {std::pair<std::string, std::string>{"\xE2\x80\x8B", "\\xE2\\x80\\x8B"},
                                      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"}}) {
        const CliResult named = Run({"replace", "image.bin", name, "new.bin", "-o", "out.bin"});
        EXPECT_EQ(named.Err, "quarnet-cli: no block named \"" + shown + "\"\n");
    }
}

// Standard output closed: the image opened takes no stream's number, so --stdout tells the
// closed stream, not that it is the image.
TEST_F(CliTest, ExtractStdoutToAClosedStandardOutputSaysSo)
{
    Write("image.bin", SignedImage());
    // sh takes the first word after the script as $0 and the rest as $@, so exec replaces the
    // shell with the program while descriptor 1 is closed. A file opened next would normally get
    // the lowest free number, which is 1.
    const CliResult closed = RunCliUnder({"sh", "-c", "exec \"$0\" \"$@\" >&-"}, {"extract", "image.bin", "boot", "--stdout"},
                                         dir.Path());
    EXPECT_EQ(closed.Status, 1);
    EXPECT_EQ(closed.Err, "quarnet-cli: Cannot write standard output. Bad file descriptor\n");
}

TEST_F(CliTest, VerifyFailsForADamagedImageAndTellsItInJson)
{
    ImageBuilder damaged = SignedImage();
    // Offset 100 lies past the 64-byte header, so one payload bit of block 3 flips while its
    // stored check value stays. CRC-32 detects every single-bit change.
    damaged.Bytes()[0x20000 + 100] ^= 0x10;
    Write("good.bin", SignedImage());
    Write("bad.bin", damaged);
    const CliResult plain = Run({"verify", "good.bin", "bad.bin"});
    EXPECT_EQ(plain.Status, 1);
    EXPECT_NE(plain.Out.find("bad.bin: FAIL: block 3 \"logo\" at 0x00020000: bytes 12-15 do not hold its check value"),
              std::string::npos) << plain.Out;
    EXPECT_EQ(plain.Out.find("good.bin: FAIL"), std::string::npos) << plain.Out;

    const CliResult json = Run({"verify", "--json", "good.bin", "bad.bin"});
    EXPECT_EQ(json.Status, 1);
    const Json images = Json::parse(json.Out).at("images");
    ASSERT_EQ(images.size(), 2U);
    EXPECT_TRUE(images.at(0).at("ok").get<bool>());
    EXPECT_FALSE(images.at(1).at("ok").get<bool>());
    // The finding for block 3 is expected last but one in the list, so a change in the number or
    // order of findings after it has to be followed here.
    const Json failed = images.at(1).at("findings").at(images.at(1).at("findings").size() - 2);
    EXPECT_EQ(failed.at("status"), "fail");
    EXPECT_EQ(failed.at("block"), 3);
    // The computed value comes from the damaged bytes and the stored one from a newly built
    // SignedImage, which gives the same bytes on each call. Both are eight lower-case hex digits
    // with leading zeros.
    EXPECT_EQ(failed.at("computed"), fmt::format("{:08x}", crc32(0, damaged.Bytes().data() + 0x20000 + 64, 0x10000 - 64)));
    EXPECT_EQ(failed.at("stored"), fmt::format("{:08x}", crc32(0, SignedImage().Bytes().data() + 0x20000 + 64, 0x10000 - 64)));
    EXPECT_EQ(images.at(1).at("file"), dir.File("bad.bin"));
}

// verify goes on past a file it cannot read, tells it on standard error and ends with 1;
// --jsonl gives each image's verdict on a line of its own.
TEST_F(CliTest, VerifyGoesOnPastAFileItCannotReadAndWritesJsonLines)
{
    Write("good.bin", SignedImage());
    const CliResult plain = Run({"verify", "missing.bin", "good.bin"});
    EXPECT_EQ(plain.Status, 1);
    EXPECT_NE(plain.Err.find("missing.bin"), std::string::npos) << plain.Err;
    EXPECT_NE(plain.Out.find("good.bin: ok: "), std::string::npos) << plain.Out;

    // The unreadable file stands between two good ones: two rows show that it adds none to
    // standard output and that the image after it is still checked.
    const CliResult lines = Run({"verify", "--jsonl", "good.bin", "missing.bin", "good.bin"});
    EXPECT_EQ(lines.Status, 1);
    const std::vector<std::string> rows = Lines(lines.Out);
    ASSERT_EQ(rows.size(), 2u) << lines.Out;
    // A row must equal the element that --json puts in its "images" array, so the two formats
    // cannot drift apart.
    const Json whole = Json::parse(Run({"verify", "--json", "good.bin"}).Out).at("images").at(0);
    for (const std::string& row : rows)
        EXPECT_EQ(Json::parse(row), whole);
    // Without the missing file the status is 0, so the 1 above came from that file and not from
    // --jsonl.
    EXPECT_EQ(Run({"verify", "--jsonl", "good.bin"}).Status, 0);
}

} // namespace
