/*
 * Runs the info command on images built in memory and compares its plain table, JSON, JSON Lines
 * and name list with expected text, along with exit status and standard error. Each test writes
 * its images to the fixture's temporary folder, runs the program there and reads back what it
 * printed. The walk over an image's headers is probed through chains made to end in different
 * ways: at the bound, at a header that cannot advance, or at a position seen before. Parameterised
 * suites cover those endings and the choice of CPU and type from the second block's name. Later
 * tests turn to odd bytes in texts, column padding and calls with several files.
 */
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Three blocks in a 4 KiB file; the last spans far past its end and out of the walk's bound.
ImageBuilder SmallImage()
{
    // Headers lie at 0, 0x100 and 0x300. The next position would be 0x300 + 0x1F0000 = 0x1F0300,
    // beyond the bound of 0x1F0000 - 16 = 0x1EFFF0, so the walk stops after three.
    return ImageBuilder::Chain({{"boot", 0x100}, {"maincode", 0x200}, {"fs", 0x1F0000}}, 0x1000);
}

TEST_F(CliTest, InfoShowsTheImageForPeople)
{
    // Write returns the absolute name, which the report must show although the command is given
    // the relative one.
    const std::string image = Write("image.bin", SmallImage());

    const CliResult result = Run({"info", "image.bin"});

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    // Compared whole, so any change of spacing, wording or order fails here. Only the third row
    // says "yes", as 0x300 + 0x1F0000 lies far beyond the 0x1000 bytes of the file.
    EXPECT_EQ(result.Out,
              "File       " + image + "\n"
              "Size       4096 bytes\n"
              "Signature  yes\n"
              "CPU        Ali3329B\n"
              "Type       alpha\n"
              "Blocks     3\n"
              "Walk end   bound: the next position, 0x001F0300, is not below 0x1F0000 - 16\n"
              "\n"
              "#  Position    Span        Length      Name      Version     Date           Past end\n"
              "1  0x00000000  0x00000100  0x00000100  boot      v boot      SMT boot\n"
              "2  0x00000100  0x00000200  0x00000200  maincode  v maincode  date maincode\n"
              "3  0x00000300  0x001F0000  0x001F0000  fs        v fs        date fs        yes\n");
}

TEST_F(CliTest, InfoJsonHoldsTheSameAsOneObject)
{
    const std::string image = Write("image.bin", SmallImage());

    const Json info = RunJson({"info", "--json", "image.bin"});

    // The parser keeps members in their written order, so this pins the order as well as the
    // names.
    EXPECT_EQ(Names(info), (std::vector<std::string>{"file", "size", "signature", "cpu", "type", "end", "blocks"}));
    EXPECT_EQ(Bytes(info.at("file")), image);
    EXPECT_EQ(info.at("size").get<std::int64_t>(), 4096);
    EXPECT_TRUE(info.at("signature").get<bool>());
    EXPECT_EQ(Bytes(info.at("cpu")), "Ali3329B");
    EXPECT_EQ(Bytes(info.at("type")), "alpha");
    EXPECT_EQ(Bytes(info.at("end")), "bound");
    const Json& blocks = info.at("blocks");
    // Stops the test before the indexed reads below, which would throw on a shorter array.
    ASSERT_EQ(blocks.size(), 3U);
    EXPECT_EQ(Names(blocks.at(0)),
              (std::vector<std::string>{"pos", "span", "length", "name", "version", "date", "past_end", "word0", "word12"}));
    struct Row {
        std::int64_t pos, span;
        std::string name, version, date;
        bool pastEnd;
    };
    const Row rows[] = {{0, 0x100, "boot", "v boot", "SMT boot", false},
                        {0x100, 0x200, "maincode", "v maincode", "date maincode", false},
                        {0x300, 0x1F0000, "fs", "v fs", "date fs", true}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks.at(i).at("pos").get<std::int64_t>(), rows[i].pos);
        EXPECT_EQ(blocks.at(i).at("span").get<std::int64_t>(), rows[i].span);
        // Compared with the span because this chain gives both fields the same value.
        EXPECT_EQ(blocks.at(i).at("length").get<std::int64_t>(), rows[i].span);
        EXPECT_EQ(Bytes(blocks.at(i).at("name")), rows[i].name);
        EXPECT_EQ(Bytes(blocks.at(i).at("version")), rows[i].version);
        EXPECT_EQ(Bytes(blocks.at(i).at("date")), rows[i].date);
        EXPECT_EQ(blocks.at(i).at("past_end").get<bool>(), rows[i].pastEnd);
    }
}

TEST_F(CliTest, InfoJsonShowsTheHeaderWordsOfUnknownMeaning)
{
    ImageBuilder image = SmallImage();
    // The second header begins at 0x100, so these are its words at offsets 0 and 12. JSON gives
    // them as strings of eight lower-case hex digits, which keeps leading zeros.
    image.PutBE32(0x100, 0xDEADBEEF).PutBE32(0x100 + 12, 0x0A0B0C0D);
    Write("image.bin", image);
    const Json blocks = RunJson({"info", "--json", "image.bin"}).at("blocks");
    EXPECT_EQ(blocks.at(0).at("word0"), "00000000");
    EXPECT_EQ(blocks.at(1).at("word0"), "deadbeef");
    EXPECT_EQ(blocks.at(1).at("word12"), "0a0b0c0d");
}

TEST_F(CliTest, InfoHeadersShowsTheHeaderWordsInThePlainTable)
{
    ImageBuilder image = SmallImage();
    image.PutBE32(0x100, 0xDEADBEEF).PutBE32(0x100 + 12, 0x0A0B0C0D).PutBE32(0x300, 0x80000000);
    // Put blanks the third header's texts but must leave its word 0, set just above, since the
    // last row below still shows 80000000. Word 12 is written after Put.
    image.Put(0x300, {.length = 0x1F0000, .span = 0x1F0000}).PutBE32(0x300 + 12, 0xFFFFFFFF); // no texts
    Write("image.bin", image);

    const CliResult result = Run({"info", "--headers", "image.bin"});

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    const std::vector<std::string> lines = Lines(result.Out);
    // Seven field lines, a blank line, the table's head and three rows.
    ASSERT_EQ(lines.size(), 12U) << result.Out;
    // The table's head is at index 8. In the last row the padding is the gap of 2 after Word12,
    // then the empty Name, Version and Date columns at their longest text plus a gap of 2: 8 + 2,
    // 10 + 2 and 13 + 2.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
              (std::vector<std::string>{
                  "#  Position    Span        Length      Word0     Word12    Name      Version     Date           Past end",
                  "1  0x00000000  0x00000100  0x00000100  00000000  00000000  boot      v boot      SMT boot",
                  "2  0x00000100  0x00000200  0x00000200  deadbeef  0a0b0c0d  maincode  v maincode  date maincode",
                  "3  0x00000300  0x001F0000  0x001F0000  80000000  ffffffff" + std::string(2 + 10 + 12 + 15, ' ') + "yes"}));

    // The same words as --json, and the rest of the report as without --headers.
    const Json blocks = RunJson({"info", "--json", "image.bin"}).at("blocks");
    EXPECT_EQ(blocks.at(2).at("word0"), "80000000");
    EXPECT_EQ(blocks.at(2).at("word12"), "ffffffff");
    const std::vector<std::string> without = Lines(Run({"info", "image.bin"}).Out);
    // The first eight lines are the seven fields and the blank line, which --headers must not
    // alter.
    EXPECT_EQ(std::vector<std::string>(without.begin(), without.begin() + 8),
              std::vector<std::string>(lines.begin(), lines.begin() + 8));
}

TEST_F(CliTest, InfoHeadersGoesWithContentButNotWithJsonOrNames)
{
    Write("image.bin", SmallImage());
    const CliResult content = Run({"info", "--headers", "--content", "image.bin"});
    EXPECT_EQ(content.Status, 0);
    // The leading line break ties the match to the start of a line, so this is the table's head
    // with the two word columns in place.
    EXPECT_NE(content.Out.find("\n#  Position    Span        Length      Word0     Word12    Name"), std::string::npos)
        << content.Out;
    EXPECT_NE(content.Out.find("Entropy"), std::string::npos);
    // The second form puts --names first, so the refusal does not hang on which option comes
    // first.
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{"info", "--headers", "--json", "image.bin"},
          std::vector<std::string>{"info", "--names", "--headers", "image.bin"}}) {
        const CliResult refused = Run(given);
        // Status 2 marks a call that is refused as wrong usage, with nothing on standard output; a
        // file that cannot be read gives 1.
        EXPECT_EQ(refused.Status, 2) << given.at(1);
        EXPECT_EQ(refused.Out, "");
        EXPECT_NE(refused.Err.find("Try 'quarnet-cli info --help'."), std::string::npos) << refused.Err;
    }
}

TEST_F(CliTest, InfoMarksAnExtractPastTheEndOnlyWhenItRunsBeyondTheFile)
{
    // In a 0x200-byte file, a block at 0x100 spanning 0x100 ends with the file; one
    // spanning 0x101 runs a byte past it.
    Write("image.bin", ImageBuilder::Chain({{"boot", 0x100}, {"exact", 0x100}}, 0x200));
    // 0x100 + 0x101 = 0x201, one more than the file's 0x200 bytes; in the image above the sum is
    // exactly 0x200, which must not count as past the end.
    Write("over.bin", ImageBuilder::Chain({{"boot", 0x100}, {"over", 0x101}}, 0x200));

    const Json exact = RunJson({"info", "--json", "image.bin"});
    EXPECT_FALSE(exact.at("blocks").at(1).at("past_end").get<bool>());
    const Json over = RunJson({"info", "--json", "over.bin"});
    EXPECT_TRUE(over.at("blocks").at(1).at("past_end").get<bool>());
}

// 2 MiB of 00 00 00 04 behind a first header that carries the signature and spans 64
// bytes: every later header steps by 4.
ImageBuilder DensestRecognised()
{
    // Filling starts at 64 to keep the first header clear of the pattern. Wherever a later step
    // lands, the span and length read 4, and each text starts with a zero byte and so is empty.
    ImageBuilder image(0x200000);
    for (std::uint32_t pos = 64; pos < 0x200000; pos += 4)
        image.PutBE32(pos, 4);
    image.Put(0, {.length = 64, .span = 64, .name = "boot", .date = "SMT"});
    return image;
}

// Headers at 0 and at 64, 68, ... up to the last position below 0x1F0000 - 16.
constexpr std::size_t DensestRows = 1 + (0x1EFFEC - 64) / 4 + 1;

TEST_F(CliTest, InfoListsEveryHeaderOfTheDensestImage)
{
    Write("dense.bin", DensestRecognised());

    // Checked line by line: the JSON shape itself is proven on smaller images.
    const CliResult json = Run({"info", "--json", "dense.bin"});
    EXPECT_EQ(json.Status, 0);
    const std::vector<std::string> jsonLines = Lines(json.Out);
    // Rows start at index 8, after "{" and the seven members, the last of which opens the blocks
    // array. Index 6 is therefore "end".
    ASSERT_EQ(jsonLines.size(), 10 + DensestRows); // "{", 7 members, the rows, "  ]" and "}"
    EXPECT_EQ(jsonLines[6], "  \"end\": \"bound\",");
    // Each row is a block on a line of its own, the last without a comma.
    EXPECT_EQ(jsonLines[8].back(), ',');
    // The comma between array elements has to go, or the row alone would not parse.
    EXPECT_EQ(Json::parse(jsonLines[8].substr(0, jsonLines[8].size() - 1)),
              Json::parse(R"({"pos": 0, "span": 64, "length": 64, "name": "boot", "version": "", "date": "SMT",
                              "past_end": false, "word0": "00000000", "word12": "00000000"})"));
    // Parsed without trimming, so a comma after the last row would fail here. 2031596 is 0x1EFFEC,
    // the last multiple of 4 below 0x1EFFF0.
    EXPECT_EQ(Json::parse(jsonLines[8 + DensestRows - 1]),
              Json::parse(R"({"pos": 2031596, "span": 4, "length": 4, "name": "", "version": "", "date": "",
                              "past_end": false, "word0": "00000004", "word12": "00000004"})"));
    EXPECT_EQ(jsonLines[8 + DensestRows], "  ]");

    const CliResult plain = Run({"info", "dense.bin"});
    EXPECT_EQ(plain.Status, 0);
    const std::vector<std::string> lines = Lines(plain.Out);
    ASSERT_EQ(lines.size(), 9 + DensestRows); // 7 fields, a blank line and the table's head
    // The number column is right-aligned and as wide as its largest number, six digits here, so
    // five spaces come before the "#".
    EXPECT_EQ(lines[8].substr(0, 7), "     # ");
    // The count is 1 for the header at 0, then (2031596 - 64) / 4 + 1 = 507884 for the rest,
    // 507885 in all. Empty texts leave no trailing padding.
    EXPECT_EQ(lines.back(), "507885  0x001EFFEC  0x00000004  0x00000004");
}

// A chain with the reason its walk should give for stopping, in JSON's short form and in plain
// output's longer one, and the positions visited by then.
struct EndCase {
    const char* Label;
    ImageBuilder Image;
    std::string End;
    std::vector<std::int64_t> Positions;
    std::string Told; // how plain output tells the end
};

void PrintTo(const EndCase& end, std::ostream* out) { *out << end.Label; }

// Builds one image for each way a walk can end; in each, the header where it ends is still listed.
std::vector<EndCase> EndCases()
{
    ImageBuilder zeroStep = ImageBuilder::Chain({{"boot", 0x100}}, 0x400);
    // With span and length both 0 there is no step to take, so the walk would stay at 0x100 for
    // ever if it did not stop.
    zeroStep.Put(0x100, {.length = 0, .span = 0, .name = "last"});
    ImageBuilder loop = ImageBuilder::Chain({{"boot", 0x100}, {"a", 0x100}}, 0x400);
    // 0x200 + 0xFFFFFF00 is 0x100000100, which in 32 bits is 0x100. That header was already
    // visited, so the walk must notice the repeat and not list it twice.
    loop.Put(0x200, {.length = 0, .span = 0xFFFFFF00, .name = "back"}); // wraps round to 0x100
    ImageBuilder byLength = ImageBuilder::Chain({{"boot", 0x100}}, 0x400);
    // A span of 0 makes the walk fall back on the length: 0x100 + 0x1EFF00 = 0x1F0000, which is at
    // or above the bound.
    byLength.Put(0x100, {.length = 0x1EFF00, .span = 0, .name = "bylength"}); // steps by length to the bound
    return {
        {"ZeroStep", zeroStep, "zero-step", {0, 0x100}, "zero-step: the header at 0x00000100 has span and length 0"},
        {"Repeat", loop, "repeat", {0, 0x100, 0x200}, "repeat: the chain came back to 0x00000100"},
        {"Bound", byLength, "bound", {0, 0x100},
         "bound: the next position, 0x001F0000, is not below 0x1F0000 - 16"},
    };
}

class CliInfoEnd : public CliTest, public testing::WithParamInterface<EndCase> {};

TEST_P(CliInfoEnd, TellsHowTheWalkEnded)
{
    Write("image.bin", GetParam().Image);

    const Json info = RunJson({"info", "--json", "image.bin"});
    EXPECT_EQ(Bytes(info.at("end")), GetParam().End);
    std::vector<std::int64_t> positions;
    for (const Json& block : info.at("blocks"))
        positions.push_back(block.at("pos").get<std::int64_t>());
    // Comparing the whole list catches a missing or repeated block as well as a wrong position.
    EXPECT_EQ(positions, GetParam().Positions);

    const CliResult plain = Run({"info", "image.bin"});
    // The line breaks on both sides make this match a complete line, so extra words after the
    // reason would fail.
    EXPECT_NE(plain.Out.find("\nWalk end   " + GetParam().Told + "\n"), std::string::npos) << plain.Out;
}

INSTANTIATE_TEST_SUITE_P(Ends, CliInfoEnd, testing::ValuesIn(EndCases()),
                         [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.Label); });

// A list of block names and what they should tell of the device. Without a value, Cpu and Type
// stand for null in JSON, and Told gives the reason that plain output prints instead.
struct DeviceCase {
    const char* Label;
    std::vector<std::pair<std::string, std::uint32_t>> Blocks;
    std::optional<std::string> Cpu;
    std::optional<std::string> Type;
    std::string Told; // the CPU line of plain output
};

void PrintTo(const DeviceCase& device, std::ostream* out) { *out << device.Label; }

class CliInfoDevice : public CliTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(CliInfoDevice, IsToldByTheSecondName)
{
    const DeviceCase& device = GetParam();
    // The last block reaches past the bound, so the walk visits exactly these blocks.
    std::vector<std::pair<std::string, std::uint32_t>> blocks = device.Blocks;
    // Overrides the last span listed in the case. With its 0x100 kept, the walk would go on into
    // whatever follows the last block, and OneBlock would not stay at one.
    blocks.back().second = 0x1F0000;
    Write("image.bin", ImageBuilder::Chain(blocks, 0x1000));

    const Json info = RunJson({"info", "--json", "image.bin"});
    // The member must be there in either case: at throws when it is missing, so "not known" has to
    // be written as null.
    EXPECT_EQ(info.at("cpu").is_null(), !device.Cpu);
    EXPECT_EQ(info.at("type").is_null(), !device.Type);
    // Guards both dereferences, as the cases set Cpu and Type together or not at all.
    if (device.Cpu) {
        EXPECT_EQ(Bytes(info.at("cpu")), *device.Cpu);
        EXPECT_EQ(Bytes(info.at("type")), *device.Type);
    }
    const CliResult plain = Run({"info", "image.bin"});
    EXPECT_NE(plain.Out.find("\nCPU        " + device.Told + "\n"), std::string::npos) << plain.Out;
}

// The first block of FirstNamePlaysNoPart and the third of ThirdNameIgnored carry "maincode"
// names, yet neither decides. "MAINCODE" in capitals also shows that case counts, since
// SmallImage's "maincode" is found in the table.
INSTANTIATE_TEST_SUITE_P(
    Devices, CliInfoDevice,
    testing::Values(
        DeviceCase{"SecondNameInTable", {{"boot", 0x100}, {"maincodeES", 0x100}}, "Ali3329E", "eta", "Ali3329E"},
        DeviceCase{"FirstNamePlaysNoPart", {{"maincodeC", 0x100}, {"MAINCODE", 0x100}}, std::nullopt, std::nullopt,
                   "none: the second block's name \"MAINCODE\" is not in the device table"},
        DeviceCase{"OneBlock", {{"maincode", 0x100}}, std::nullopt, std::nullopt,
                   "none: the image has fewer than two blocks"},
        DeviceCase{"ThirdNameIgnored", {{"boot", 0x100}, {"x", 0x100}, {"maincode", 0x100}}, std::nullopt,
                   std::nullopt, "none: the second block's name \"x\" is not in the device table"}),
    [](const testing::TestParamInfo<DeviceCase>& param) { return std::string(param.param.Label); });

TEST_F(CliTest, InfoOnAFileThatIsNotAnImageReportsItsSizeAndNoBlocks)
{
    ImageBuilder notImage(100);
    notImage.Pattern();
    const std::string image = Write("notes.txt", notImage);

    // The option comes after the file name here, which must work as well.
    const Json info = RunJson({"info", "notes.txt", "--json"});
    EXPECT_EQ(info.at("size").get<std::int64_t>(), 100);
    EXPECT_FALSE(info.at("signature").get<bool>());
    EXPECT_TRUE(info.at("cpu").is_null());
    EXPECT_TRUE(info.at("type").is_null());
    // No walk took place, so there is no reason for an end: null, and not one of the words the
    // walk can give.
    EXPECT_TRUE(info.at("end").is_null());
    EXPECT_TRUE(info.at("blocks").empty());

    const CliResult plain = Run({"info", "notes.txt"});
    EXPECT_EQ(plain.Status, 0);
    // The report stops after the signature line, with no CPU, type, walk end or table, and the
    // status is still 0.
    EXPECT_EQ(plain.Out, "File       " + image + "\n"
                         "Size       100 bytes\n"
                         "Signature  no: bytes 32 to 34 do not hold \"SMT\", so no blocks are listed\n");
}

// Names, versions and dates that hold every byte value from 1 to 255, sixteen to a header.
ImageBuilder EveryByteImage(std::vector<std::string>& names)
{
    // Appends the sixteen names to the caller's vector in block order, so that the test can
    // compare block i with names[i].
    ImageBuilder image(0x2000);
    for (int block = 0; block < 16; ++block) {
        std::string name;
        for (int i = 1; i <= 16; ++i) {
            // Block 0 holds 1 to 16 and block 15 holds 241 to 255; its sixteenth value would be
            // 256, which is skipped. Zero is left out too, as it would end a text.
            const int value = block * 16 + i;
            if (value < 256)
                name += static_cast<char>(value);
        }
        names.push_back(name);
        const std::uint32_t pos = static_cast<std::uint32_t>(block) * 0x100;
        // The first date must begin with "SMT", the signature without which no blocks are listed;
        // substr(3) keeps its length at 16. The last span passes the bound, so the walk ends after
        // sixteen blocks.
        image.Put(pos, {.length = 0x100, .span = block == 15 ? 0x1F0000U : 0x100U, .name = name,
                        .date = block == 0 ? "SMT" + name.substr(3) : name, .version = name});
    }
    return image;
}

TEST_F(CliTest, InfoJsonGivesBackEveryByteOfTheTexts)
{
    std::vector<std::string> names;
    Write("image.bin", EveryByteImage(names));

    const CliResult result = Run({"info", "--json", "image.bin"});
    const Json info = Json::parse(result.Out);
    const Json& blocks = info.at("blocks");
    ASSERT_EQ(blocks.size(), 16U);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(Bytes(blocks.at(i).at("name")), names[i]) << i;
        EXPECT_EQ(Bytes(blocks.at(i).at("version")), names[i]) << i;
        // The first block's date carries the signature in place of its first three bytes, so it
        // differs from the name.
        if (i > 0) {
            EXPECT_EQ(Bytes(blocks.at(i).at("date")), names[i]) << i;
        }
    }
    // Control characters, DEL and C1 controls included, are escaped: no control byte reaches
    // a terminal. The rest of Latin-1 is UTF-8.
    for (std::size_t i = 0; i < result.Out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(result.Out[i]);
        // The only raw control byte allowed is the line break of the JSON's own layout; byte 10
        // inside a text has to arrive escaped.
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "byte " << int{byte} << " at " << i;
        // In UTF-8, U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F, so a second byte from 0xA0
        // up is a printable character's.
        if (byte == 0xC2 && i + 1 < result.Out.size()) {
            EXPECT_GE(static_cast<unsigned char>(result.Out[i + 1]), 0xA0) << "a C1 control at " << i;
        }
    }
    // U+00A0, the first character after the C1 controls, must be written as UTF-8 and not escaped.
    EXPECT_NE(result.Out.find("\xC2\xA0"), std::string::npos);
    // Bytes 254 and 255 end the last block's texts, so their UTF-8 forms stand right before the
    // closing quote.
    EXPECT_NE(result.Out.find("\xC3\xBE\xC3\xBF\""), std::string::npos);
}

TEST_F(CliTest, InfoShowsOddBytesOfNamesAsHexForPeople)
{
    // The name mixes a backslash, a control byte, DEL, two bytes above 0x7F and a space. Chain
    // makes the version and date from it, so one row tests all three columns.
    ImageBuilder image = ImageBuilder::Chain({{"boot", 0x100}, {std::string("a\\b\x01\x7F\xE9\xFF c"), 0x1F0000}}, 0x200);
    Write("image.bin", image);

    const CliResult result = Run({"info", "image.bin"});
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 11U);
    // The backslash is doubled so that a real byte 1 and the four characters \x01 typed in a name
    // cannot look alike. Unlike JSON, plain output also shows bytes above 0x7F as hex.
    EXPECT_EQ(lines[10],
              "2  0x00000100  0x001F0000  0x001F0000  a\\\\b\\x01\\x7F\\xE9\\xFF c  v a\\\\b\\x01\\x7F\\xE9\\xFF c  "
              "date a\\\\b\\x01\\x7F\\xE9\\xFF c  yes");
}

// --names gives each name once, in the order of its first block, one a line: a name with a
// line break or a backslash keeps to its line, spaces stay, the empty name is an empty line.
TEST_F(CliTest, InfoNamesListsEachNameOnceOnItsOwnLine)
{
    // Nine blocks with seven different names: "logo" and "boot" return later and must not be
    // listed again.
    ImageBuilder image = ImageBuilder::Chain({{"boot", 0x40}, {"logo", 0x40}, {"", 0x40}, {"logo", 0x40},
                                              {"two\nlines", 0x40}, {"a\\b", 0x40}, {" spaced ", 0x40},
                                              {"boot", 0x40}, {"end", 0x1F0000}},
                                             0x400);
    Write("image.bin", image);
    Write("zeros.bin", ImageBuilder(0x400));

    const CliResult names = Run({"info", "--names", "image.bin"});
    const CliResult none = Run({"info", "zeros.bin", "--names"});

    EXPECT_EQ(names.Status, 0);
    EXPECT_EQ(names.Err, "");
    // The two line breaks after "logo" hold the empty name's own line. Only the break inside
    // "two\nlines" and the backslash are rewritten; the spaces around "spaced" stay.
    EXPECT_EQ(names.Out, "boot\nlogo\n\ntwo\\x0Alines\na\\\\b\n spaced \nend\n");
    EXPECT_EQ(none.Status, 0);
    // A file of zeros lacks the signature, so it has no names. The output is empty, not one blank
    // line, which would mean an empty name.
    EXPECT_EQ(none.Out, "");
}

// Rows end where their last text ends: the padding of empty columns is dropped, the spaces
// a text holds are not.
TEST_F(CliTest, InfoRowsEndWithTheirLastTextAndKeepItsSpaces)
{
    // Each row leaves different columns empty: the version, both version and date, the date, and
    // last the name and version.
    ImageBuilder image(0x400);
    image.Put(0, {.length = 0x100, .span = 0x100, .name = "boot", .date = "SMT"})
        .Put(0x100, {.length = 0x100, .span = 0x100, .name = "nothing"})
        .Put(0x200, {.length = 0x100, .span = 0x100, .name = "spaced ", .version = "v  "})
        .Put(0x300, {.length = 0x100, .span = 0x1F0000, .name = "", .date = "d "});
    Write("image.bin", image);

    const std::vector<std::string> lines = Lines(Run({"info", "image.bin"}).Out);
    ASSERT_EQ(lines.size(), 13U);
    // Fourteen spaces: 3 to fill the name to the 7 of "nothing", a gap of 2, 7 for the empty
    // version column, as wide as its heading, and a gap of 2.
    EXPECT_EQ(lines[9], "1  0x00000000  0x00000100  0x00000100  boot              SMT");
    EXPECT_EQ(lines[10], "2  0x00000100  0x00000100  0x00000100  nothing");
    // The name's own trailing space is followed by the gap of 2, and the version's two trailing
    // spaces survive at the end of the line.
    EXPECT_EQ(lines[11], "3  0x00000200  0x00000100  0x00000100  spaced   v  ");
    // The "yes" follows from the span, since position plus length, 0x300 + 0x100, is just the
    // file's 0x400 bytes. As it is the row's last text, the empty columns before it keep their
    // padding.
    EXPECT_EQ(lines[12], "4  0x00000300  0x001F0000  0x00000100                    d     yes");
}

// Several images in one call, as file(1) and sha256sum take them: each image's report as
// alone, in the order given; a file that cannot be read is told on standard error and the
// others still reported, with status 1 at the end.
TEST_F(CliTest, InfoReportsEachOfSeveralImagesAndGoesOnPastOneThatCannotBeRead)
{
    Write("a.bin", SmallImage());
    Write("b.bin", ImageBuilder::Chain({{"boot", 0x100}, {"other", 0x1F0000}}, 0x800));
    struct Form {
        std::vector<std::string> options;
    };
    // Repeated with --content, since the rules for several files must not depend on which report
    // is asked for.
    for (const Form& form : {Form{{}}, Form{{"--content"}}}) {
        // Gives the report of one file under the same options, so the batch is measured against
        // the program's own single runs and not against fixed text.
        const auto alone = [&](const std::string& file) {
            std::vector<std::string> arguments{"info"};
            arguments.insert(arguments.end(), form.options.begin(), form.options.end());
            arguments.push_back(file);
            const CliResult result = Run(arguments);
            EXPECT_EQ(result.Status, 0) << result.Err;
            return result.Out;
        };
        std::vector<std::string> arguments{"info"};
        arguments.insert(arguments.end(), form.options.begin(), form.options.end());
        for (const char* file : {"a.bin", "missing.bin", "b.bin"})
            arguments.emplace_back(file);
        const CliResult batch = Run(arguments);
        EXPECT_EQ(batch.Status, 1);
        // One blank line separates two reports. The unreadable file between them must add neither
        // a second blank line nor a partial report.
        EXPECT_EQ(batch.Out, alone("a.bin") + "\n" + alone("b.bin"));
        EXPECT_NE(batch.Err.find("missing.bin"), std::string::npos) << batch.Err;
        // Exactly one line of error for the one bad file.
        EXPECT_EQ(Lines(batch.Err).size(), 1u) << batch.Err;
    }
}

// --json: one image is the object as ever, several an array of the same objects; --jsonl
// puts each object compact on a line of its own, for one image or many.
TEST_F(CliTest, InfoJsonOfSeveralImagesIsAnArrayAndJsonLinesOneObjectALine)
{
    Write("a.bin", SmallImage());
    Write("b.bin", ImageBuilder::Chain({{"boot", 0x100}, {"other", 0x1F0000}}, 0x800));
    for (const bool content : {false, true}) {
        std::vector<std::string> options;
        if (content)
            options.emplace_back("--content");
        // Puts the format first, then the shared options, then the files, so that runs differ only
        // in what a check is about.
        const auto run = [&](const std::string& format, std::vector<std::string> files) {
            std::vector<std::string> arguments{"info", format};
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.insert(arguments.end(), files.begin(), files.end());
            return Run(arguments);
        };
        const Json a = Json::parse(run("--json", {"a.bin"}).Out);
        const Json b = Json::parse(run("--json", {"b.bin"}).Out);
        ASSERT_TRUE(a.is_object());
        // Each element must equal the object that the file gives alone, in the order of the
        // arguments.
        EXPECT_EQ(Json::parse(run("--json", {"a.bin", "b.bin"}).Out), Json::array({a, b}));

        // The first file is named again at the end to show that repeats are reported again, not
        // dropped.
        const CliResult lines = run("--jsonl", {"a.bin", "b.bin", "a.bin"});
        ASSERT_EQ(lines.Status, 0) << lines.Err;
        const std::vector<std::string> rows = Lines(lines.Out);
        ASSERT_EQ(rows.size(), 3u) << lines.Out;
        EXPECT_EQ(Json::parse(rows[0]), a);
        EXPECT_EQ(Json::parse(rows[1]), b);
        EXPECT_EQ(Json::parse(rows[2]), a);
        // Compared as text, so a single image under --jsonl must give the very same compact line
        // as in a batch.
        EXPECT_EQ(Lines(run("--jsonl", {"b.bin"}).Out), std::vector<std::string>{rows[1]});

        // A file that cannot be read leaves the others' JSON whole.
        const CliResult gap = run("--json", {"a.bin", "missing.bin", "b.bin"});
        EXPECT_EQ(gap.Status, 1);
        // The array has two elements, with no null for the file that failed, and still parses as a
        // whole.
        EXPECT_EQ(Json::parse(gap.Out), Json::array({a, b}));
        EXPECT_NE(gap.Err.find("missing.bin"), std::string::npos) << gap.Err;
        // The bad file comes first here, so a failure before any output must not stop the later
        // file either.
        const CliResult gapLines = run("--jsonl", {"missing.bin", "b.bin"});
        EXPECT_EQ(gapLines.Status, 1);
        EXPECT_EQ(Lines(gapLines.Out), std::vector<std::string>{rows[1]});
    }
    // The two formats exclude each other, and --names takes a single image; both calls are refused
    // as wrong usage, with status 2 and not the 1 of an unreadable file.
    EXPECT_EQ(Run({"info", "--json", "--jsonl", "a.bin"}).Status, 2);
    EXPECT_EQ(Run({"info", "--names", "a.bin", "b.bin"}).Status, 2);
}

} // namespace
