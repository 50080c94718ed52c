/*
 * Tests how the command line tool reports and repairs changes to block images: replace, pack,
 * unpack, diff and verify --fix. Each test builds a signed five-block image in memory, writes it
 * into the fixture's folder, runs the tool there and compares its messages, exit status and output
 * files with values worked out from the same bytes. Offsets and sizes in the expected texts follow
 * from the layout in Five(), so changing that table means changing them too. A refused command
 * must also leave no output file behind.
 */
#include "CliFixture.h"
#include "EditImages.h"
#include "FormatSamples.h"

#include <fmt/format.h>

using namespace edit_images;

namespace {

// Five blocks up to the bound, signed with CRC-32/MPEG-2 of BlockLength bytes from byte 16,
// so each block's value covers the next header's bytes 12-15.
std::vector<Block> Five()
{
    // The blocks start at 0x00000, 0x10000, 0x30000, 0x40000 and 0x50000 and end at 0x1F0000
    // (2031616). With the 16 that Build is given, the image has the 2031632 bytes the reports
    // name.
    return {{"boot", 0x10000, 900}, {"maincode", 0x20000, 5000}, {"logo", 0x10000, 3000}, {"defaultdb", 0x10000, 2000},
            {"rootfs", 0x1A0000, 7000}};
}

// The default scheme chains each value to the next header. Tests that break a span pass
// Cover::Payload instead, where a value depends on its own block's payload and not on its
// neighbour's header.
std::vector<std::uint8_t> Signed(const Scheme& scheme = {Crc::Mpeg2, Cover::FromName, true})
{
    auto bytes = Build(Five(), 16);
    Sign(bytes, Five(), scheme);
    return bytes;
}

// Each byte is widened before its shift, because a byte promoted to int and shifted by 24 could
// run into the sign bit. The caller must keep pos + 3 inside the image.
std::uint32_t BE32(const std::vector<std::uint8_t>& bytes, std::size_t pos)
{
    return std::uint32_t{bytes[pos]} << 24 | std::uint32_t{bytes[pos + 1]} << 16 | std::uint32_t{bytes[pos + 2]} << 8 |
           bytes[pos + 3];
}

class CliRepair : public CliTest {
protected:
    // Writes a file into the test's folder, where the commands then name it by its relative path.
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const { WriteFile(dir.File(name), bytes); }
};

// The logo replaced: the values of boot and maincode cover the headers after them, so they
// change too, and each is told with its old and new value.
TEST_F(CliRepair, ReplaceTellsEveryBlockWhoseBytesChanged)
{
    const auto bytes = Signed();
    Put("crc.bin", bytes);
    // Exactly as long as the logo's old payload, so neither length nor layout changes and the
    // report holds only "payload" and the check value.
    Put("small.jpg", std::vector<std::uint8_t>(3000, 0x4A));
    const CliResult replace = Run({"replace", "crc.bin", "logo", "small.jpg", "-o", "crc2.bin"});
    ASSERT_EQ(replace.Status, 0) << replace.Err;
    const auto out = ReadFile(dir.File("crc2.bin"));
    // The check value is in bytes 12-15 of a header. Reading it from both images spares the test
    // fixed CRC constants.
    const auto value = [](const std::vector<std::uint8_t>& image, std::uint32_t pos) { return BE32(image, pos + 12); };
    // The change runs backwards: the logo's new value at 0x3000C lies in maincode's range, which
    // ends at 0x30010, and maincode's new value lies in boot's. The ranges of defaultdb and rootfs
    // start after the logo, so those two must not be listed.
    EXPECT_EQ(Lines(replace.Out),
              (std::vector<std::string>{
                  "wrote crc2.bin (2031632 bytes)",
                  fmt::format("changed block 1 \"boot\" at 0x00000000: check value 0x{:08X} → 0x{:08X}", value(bytes, 0), value(out, 0)),
                  fmt::format("changed block 2 \"maincode\" at 0x00010000: check value 0x{:08X} → 0x{:08X}", value(bytes, 0x10000),
                              value(out, 0x10000)),
                  fmt::format("changed block 3 \"logo\" at 0x00030000: payload, check value 0x{:08X} → 0x{:08X}", value(bytes, 0x30000),
                              value(out, 0x30000))}));
    const Json json = RunJson({"replace", "crc.bin", "logo", "small.jpg", "-o", "crc3.bin", "--json"});
    EXPECT_EQ(json.at("file"), dir.File("crc3.bin"));
    EXPECT_FALSE(json.at("identical").get<bool>());
    // Only the changed blocks are listed, so index 2 is the logo because boot and maincode changed
    // before it, not because the report lists the whole image.
    ASSERT_EQ(json.at("blocks").size(), 3U);
    EXPECT_EQ(json.at("blocks").at(2).at("changes"), Json::parse(R"(["payload", "check value"])"));
    EXPECT_EQ(json.at("blocks").at(0).at("after").at("word12"), fmt::format("{:08x}", value(out, 0)));

    // diff names the same blocks, with the values.
    const CliResult diff = Run({"diff", "crc.bin", "crc2.bin"});
    // Boot's payload is untouched; its header differs through the check value alone.
    EXPECT_NE(diff.Out.find(fmt::format("different  \"boot\"  header different (check value 0x{:08X} → 0x{:08X}), payload identical",
                                        value(bytes, 0), value(out, 0))),
              std::string::npos)
        << diff.Out;
}

TEST_F(CliRepair, ReplaceOfTheSamePayloadOrTheTextsAloneAndKeepLayout)
{
    const auto bytes = Signed();
    Put("image.bin", bytes);
    // The logo's own 3000 payload bytes, cut out from behind its 64-byte header at 0x30000.
    // Putting them back must give the very same image.
    Put("same.bin", std::vector<std::uint8_t>(bytes.begin() + 0x30000 + 64, bytes.begin() + 0x30000 + 3000 + 64));
    const CliResult same = Run({"replace", "image.bin", "logo", "same.bin", "-o", "out.bin"});
    EXPECT_EQ(same.Status, 0) << same.Err;
    EXPECT_EQ(Lines(same.Out).back(), "no change: identical to image.bin");
    EXPECT_EQ(ReadFile(dir.File("out.bin")), bytes);

    // Without a payload file only the texts are edited. The check value must follow them, which
    // the verify below confirms.
    const CliResult texts = Run({"replace", "image.bin", "logo", "-o", "texts.bin", "--version", "2.0", "--date", "2025"});
    EXPECT_EQ(texts.Status, 0) << texts.Err;
    EXPECT_NE(texts.Out.find("changed block 3 \"logo\" at 0x00030000: version \"1.0\" → \"2.0\", date \"2024-01-01\" → \"2025\", check value"),
              std::string::npos)
        << texts.Out;
    EXPECT_EQ(Run({"verify", "texts.bin"}).Status, 0);
    // Neither a file nor a text to change is a mistake in the command line, hence status 2 rather
    // than the 1 of a refused edit.
    const CliResult nothing = Run({"replace", "image.bin", "logo", "-o", "none.bin"});
    EXPECT_EQ(nothing.Status, 2);

    // The logo's room is its span of 0x10000 less the 64-byte header, 0xFFC0 bytes, so a payload
    // of 0x10000 is 0x40 too long. The same command without --keep-layout succeeds, since blocks
    // may then grow and move.
    Put("big.bin", std::vector<std::uint8_t>(0x10000, 0x11));
    const CliResult kept = Run({"replace", "image.bin", "logo", "big.bin", "-o", "big-out.bin", "--keep-layout"});
    EXPECT_EQ(kept.Status, 1);
    EXPECT_NE(kept.Err.find("0x40 bytes are missing"), std::string::npos) << kept.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("big-out.bin")));
    EXPECT_EQ(Run({"replace", "image.bin", "logo", "big.bin", "-o", "big-out.bin"}).Status, 0);
}

// -o - writes the image to standard output (the report to standard error), never to a
// terminal; FILE may be a pipe or "-".
TEST_F(CliRepair, ImageToStandardOutputAndPayloadFromAPipe)
{
    const auto bytes = Signed();
    Put("image.bin", bytes);
    // Calls RunCli directly to send standard output to a file; the image goes there and the report
    // is looked for on standard error.
    const CliResult out = RunCli({"replace", "image.bin", "logo", "-o", "-", "--version", "2"}, dir.Path(), dir.File("stdout.bin"));
    EXPECT_EQ(out.Status, 0) << out.Err;
    EXPECT_NE(out.Err.find("wrote standard output (2031632 bytes)"), std::string::npos) << out.Err;
    const auto written = ReadFile(dir.File("stdout.bin"));
    ASSERT_EQ(written.size(), bytes.size());
    // The version text starts at byte 48 of the header, so the new "2" shows that the edited image
    // was written, not the input.
    EXPECT_EQ(written[0x30000 + 48], '2');
    // "-" must mean standard output and not a file of that name.
    EXPECT_FALSE(std::filesystem::exists(dir.File("-")));
    // Skipped where no pseudo-terminal can be had. Otherwise the command must fail as misuse, with
    // no image bytes on the terminal.
    if (const auto terminal = RunCliOnTerminal({"replace", "image.bin", "logo", "-o", "-", "--version", "2"}, dir.Path(),
                                               TerminalRun::Output())) {
        EXPECT_EQ(terminal->Status, 2);
        EXPECT_EQ(terminal->Terminal.find("SMT"), std::string::npos);
    }

    Put("new.bin", std::vector<std::uint8_t>(500, 0x42));
    // bash -c takes the next argument as $0, here the path of quarnet-cli, and the rest as $@. The
    // first line feeds the payload through "-", the second through the path of a process
    // substitution; both add it after the options.
    for (const char* line : {"cat new.bin | \"$0\" \"$@\" -", "exec \"$0\" \"$@\" <(cat new.bin)"}) {
        SCOPED_TRACE(line);
        // Removed each time so that the second line cannot pass on the first one's output.
        std::filesystem::remove(dir.File("piped.bin"));
        const CliResult piped =
            RunCliUnder({"bash", "-c", line}, {"replace", "image.bin", "logo", "-o", "piped.bin"}, dir.Path());
        EXPECT_EQ(piped.Status, 0) << piped.Err;
        const auto result = ReadFile(dir.File("piped.bin"));
        ASSERT_EQ(result.size(), bytes.size());
        // The payload starts at 0x30040, after the 64-byte header.
        EXPECT_TRUE(std::all_of(result.begin() + 0x30040, result.begin() + 0x30040 + 500, [](std::uint8_t b) { return b == 0x42; }));
    }
}

// pack to standard output with its report as JSON on standard error, and --keep-layout
// refusing a block file that no longer fits.
TEST_F(CliRepair, PackToStandardOutputAndKeepLayout)
{
    const auto bytes = Signed();
    Put("image.bin", bytes);
    ASSERT_EQ(Run({"unpack", "image.bin", "-C", "parts"}).Status, 0);
    const CliResult out = RunCli({"pack", "parts", "-o", "-", "--json"}, dir.Path(), dir.File("stdout.bin"));
    EXPECT_EQ(out.Status, 0) << out.Err;
    EXPECT_EQ(ReadFile(dir.File("stdout.bin")), bytes);
    // Parsing the whole of standard error also proves that nothing but the report is written
    // there.
    const Json report = Json::parse(out.Err);
    EXPECT_TRUE(report.at("identical").get<bool>());
    EXPECT_EQ(report.at("file"), "standard output");
    // Nothing was edited since unpack, so no block counts as changed.
    EXPECT_TRUE(report.at("blocks").empty());

    // One byte more than the room: 0x10000 - 64 is 0xFFC0, and this file has 0xFFC1 bytes.
    Put("parts/03-logo.bin", std::vector<std::uint8_t>(0x10000 - 64 + 1, 0x33));
    const CliResult kept = Run({"pack", "parts", "-o", "kept.bin", "--keep-layout"});
    EXPECT_EQ(kept.Status, 1);
    EXPECT_NE(kept.Err.find("block 3 \"logo\" at 0x00030000: its payload of 0xFFC1 bytes does not fit in its room of 0xFFC0 "
                            "bytes, and --keep-layout moves and resizes no block: 0x1 bytes are missing"),
              std::string::npos)
        << kept.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("kept.bin")));
    const CliResult moved = Run({"pack", "parts", "-o", "moved.bin"});
    EXPECT_EQ(moved.Status, 0) << moved.Err;
    // That single byte makes the logo outgrow its span, so the next block moves by a whole
    // 0x10000, from 0x40000 to 0x50000.
    EXPECT_NE(moved.Out.find("changed block 4 \"defaultdb\" at 0x00040000: moved to 0x00050000"), std::string::npos) << moved.Out;
}

// The span of block 4 set by hand: verify names it, where it leads and the span that would
// reach the next header; --fix writes the image back as it was and says what it changed.
TEST_F(CliRepair, VerifyNamesTheBrokenSpanAndFixRepairsIt)
{
    const auto intact = Signed({Crc::Zlib, Cover::Payload, true});
    auto broken = intact;
    // Bytes 8-11 of the header hold the span, big-endian. The four bytes make 0x00012345, so the
    // walk goes from 0x40000 to 0x52345 instead of 0x50000.
    broken[0x40000 + 8] = 0x00;
    broken[0x40000 + 9] = 0x01;
    broken[0x40000 + 10] = 0x23;
    broken[0x40000 + 11] = 0x45;
    Put("span.bin", broken);
    const CliResult verify = Run({"verify", "span.bin"});
    EXPECT_EQ(verify.Status, 1);
    EXPECT_NE(verify.Out.find("span.bin: FAIL: block 4 \"defaultdb\" at 0x00040000: span 0x00012345 leads to 0x00052345, where "
                              "no header is; a header that continues the chain is at 0x00050000: span 0x00010000 would reach it"),
              std::string::npos)
        << verify.Out;
    // The walk that fails must not also be told as one that ended well.
    EXPECT_EQ(verify.Out.find(": ok: the walk ends"), std::string::npos) << verify.Out;
    // The walk cannot get past block 4, so rootfs is not among the four blocks counted.
    EXPECT_NE(verify.Out.find("span.bin: note: bytes 12-15 hold the CRC-32 (zlib) of the payload, stored big-endian: 3 of 4 "
                              "blocks with a value match"),
              std::string::npos)
        << verify.Out;

    const CliResult fix = Run({"verify", "span.bin", "--fix", "-o", "fixed.bin"});
    EXPECT_EQ(fix.Status, 0) << fix.Err;
    EXPECT_EQ(Lines(fix.Out), (std::vector<std::string>{"wrote fixed.bin (2031632 bytes)",
                                                        "changed block 4 \"defaultdb\" at 0x00040000: span 0x00012345 → 0x00010000"}));
    // Only the span was broken and the check values were left alone, so the repair has to give
    // back the signed image byte for byte.
    EXPECT_EQ(ReadFile(dir.File("fixed.bin")), intact);
    // An intact image is refused, so --fix never writes a copy that differs in nothing. Leaving
    // out -o, as in the last command, is misuse and gives 2.
    const CliResult again = Run({"verify", "fixed.bin", "--fix", "-o", "again.bin"});
    EXPECT_EQ(again.Status, 1);
    EXPECT_NE(again.Err.find("nothing to repair"), std::string::npos) << again.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("again.bin")));
    EXPECT_EQ(Run({"verify", "span.bin", "--fix"}).Status, 2);
}

// The kinds of change --json writes are the ones pack --help names: a payload that grows
// under new texts moves and resizes blocks, and a name edited in the manifest is told as
// texts edited (the manifest holds no old text to tell it from).
TEST_F(CliRepair, HelpNamesEveryKindOfChangeTheJsonReportHolds)
{
    Put("image.bin", Signed());
    Put("big.bin", std::vector<std::uint8_t>(0x10000, 0x11));
    // A set, because several blocks report the same kind and the order of the reports does not
    // matter here.
    std::set<std::string> kinds;
    const auto collect = [&](const Json& report) {
        for (const Json& block : report.at("blocks")) {
            for (const Json& kind : block.at("changes"))
                kinds.insert(kind.get<std::string>());
        }
    };
    // The payload of 0x10000 bytes outgrows the logo's room, so this one command brings out the
    // layout kinds as well as payload, version and date.
    collect(RunJson({"replace", "image.bin", "logo", "big.bin", "-o", "grown.bin", "--version", "2", "--date", "3", "--json"}));
    ASSERT_EQ(Run({"unpack", "image.bin", "-C", "parts"}).Status, 0);
    std::string manifest;
    for (const std::uint8_t byte : ReadFile(dir.File("parts/manifest.json")))
        manifest += static_cast<char>(byte);
    const std::size_t at = manifest.find("\"name\": \"logo\"");
    ASSERT_NE(at, std::string::npos);
    // 14 is the length of the text searched for, and the new name is as long as the old one.
    manifest.replace(at, 14, "\"name\": \"LOGO\"");
    std::filesystem::remove(dir.File("parts/manifest.json"));
    Put("parts/manifest.json", std::vector<std::uint8_t>(manifest.begin(), manifest.end()));
    collect(RunJson({"pack", "parts", "-o", "renamed.bin", "--json"}));
    // Compared as a whole, so a kind the reports gain or lose fails here before the help text is
    // looked at.
    EXPECT_EQ(kinds, (std::set<std::string>{"moved", "resized", "span", "length", "payload", "texts", "version", "date",
                                            "check value"}));

    const CliResult help = Run({"pack", "--help"});
    ASSERT_EQ(help.Status, 0);
    // The quotes are part of the search, so a kind such as "span" or "date" is not found merely as
    // a word of the running text.
    for (const std::string& kind : kinds)
        EXPECT_NE(help.Out.find("\"" + kind + "\""), std::string::npos) << kind;
}

// unpack and replace refuse a chain whose span was set by hand naming the block whose span
// leads astray, as verify does, not the bytes the walk then reads as a header.
TEST_F(CliRepair, UnpackAndReplaceOfABrokenChainNameTheCulprit)
{
    auto broken = Signed({Crc::Zlib, Cover::Payload, true});
    // Byte 8 is left out because it is already 0 in the intact span 0x00010000; the result is
    // again 0x00012345.
    broken[0x40000 + 9] = 0x01;
    broken[0x40000 + 10] = 0x23;
    broken[0x40000 + 11] = 0x45;
    Put("span.bin", broken);
    Put("new.bin", std::vector<std::uint8_t>(100, 0x42));
    const std::string culprit = "block 4 \"defaultdb\" at 0x00040000: span 0x00012345 leads to 0x00052345, where no header is; "
                                "a header that continues the chain is at 0x00050000: span 0x00010000 would reach it";
    // Both commands have to walk the chain before they can do their own work, so both must stop
    // with the same explanation and point to verify --fix.
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"unpack", "span.bin", "-C", "parts"}, {"replace", "span.bin", "logo", "new.bin", "-o", "out.bin"}}) {
        SCOPED_TRACE(line.front());
        const CliResult result = Run(line);
        EXPECT_EQ(result.Status, 1);
        EXPECT_NE(result.Err.find(culprit), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("verify --fix"), std::string::npos) << result.Err;
        // Bytes at the place the span leads to must not be quoted as if they were a block's name.
        EXPECT_EQ(result.Err.find("\\xFF"), std::string::npos) << result.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
}

// A damaged payload is nothing --fix can mend, nor a reason to refuse the span it can: the
// copy is written with the span repaired, and its verify still fails the payload.
TEST_F(CliRepair, FixRepairsTheSpanBesideADamagedPayload)
{
    auto intact = Build(Five(), 16);
    const FormatSamples::Damaged damaged = FormatSamples::DamagedStreams().front();
    // Copied in before signing, so the logo's check value matches the damaged bytes and what
    // verify reports is the stream itself, under its format's name.
    std::copy(damaged.Data.begin(), damaged.Data.end(), intact.begin() + 0x30000 + 64); // into "logo"
    Sign(intact, Five(), {Crc::Zlib, Cover::Payload, true});
    auto broken = intact;
    broken[0x40000 + 8] = 0x00;
    broken[0x40000 + 9] = 0x01;
    broken[0x40000 + 10] = 0x23;
    broken[0x40000 + 11] = 0x45;
    Put("span.bin", broken);
    // Makes sure that the damage is seen before the repair too; otherwise the last check would say
    // nothing about --fix.
    ASSERT_NE(Run({"verify", "span.bin"}).Out.find(": FAIL: block 3 \"logo\" at 0x00030000: " + damaged.Format + ": "),
              std::string::npos);

    const CliResult fix = Run({"verify", "span.bin", "--fix", "-o", "fixed.bin"});
    EXPECT_EQ(fix.Status, 0) << fix.Err;
    // Here intact includes the damaged logo, so equality shows that --fix changed the span and
    // left the payload alone.
    EXPECT_EQ(ReadFile(dir.File("fixed.bin")), intact);
    const CliResult after = Run({"verify", "fixed.bin"});
    // The fix itself returned 0 for the span it repaired; the status of 1 here comes from the
    // damage that stays.
    EXPECT_EQ(after.Status, 1);
    EXPECT_NE(after.Out.find(": FAIL: block 3 \"logo\" at 0x00030000: " + damaged.Format + ": "), std::string::npos)
        << after.Out;
}

} // namespace
