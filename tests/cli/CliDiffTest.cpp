#include "CliFixture.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Block {
    std::string Name;
    std::uint32_t Span;
    std::uint8_t Fill; // every byte of the body
    std::string Version = "v1";
};

// Blocks laid out from 0, each body filled with its byte; the file ends with the last
// block, whose span reaches past the walk's bound, so its extract is what the file holds.
ImageBuilder BlockImage(const std::vector<Block>& blocks)
{
    ImageBuilder image;
    std::uint32_t pos = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        image.Resize(pos + block.Span);
        std::fill(image.Bytes().begin() + pos + 64, image.Bytes().end(), block.Fill);
        const bool last = i + 1 == blocks.size();
        image.Put(pos, {.length = block.Span, .span = last ? 0x1F0000U : block.Span, .name = block.Name,
                        .date = i == 0 ? "SMT" : "d", .version = block.Version});
        pos += block.Span;
    }
    return image;
}

std::string HashOf(const std::vector<std::uint8_t>& bytes)
{
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return Sha256::Hex(hash.Finish());
}

struct Expected {
    std::string Name;
    std::int64_t Occurrence;
    std::string Status;
};

void ExpectEntries(const JsonValue& diff, const std::vector<Expected>& expected)
{
    const JsonValue& blocks = diff["blocks"];
    ASSERT_EQ(blocks.Items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(blocks[i]["name"].Bytes(), expected[i].Name) << i;
        EXPECT_EQ(blocks[i]["occurrence"].Number, expected[i].Occurrence) << i;
        EXPECT_EQ(blocks[i]["status"].Bytes(), expected[i].Status) << i;
        EXPECT_EQ(blocks[i]["a"].IsNull(), expected[i].Status == "only-b") << i;
        EXPECT_EQ(blocks[i]["b"].IsNull(), expected[i].Status == "only-a") << i;
    }
}

TEST_F(CliTest, DiffOfTwoCopiesFindsEveryBlockIdentical)
{
    const ImageBuilder image = BlockImage({{"boot", 0x100, 1}, {"maincode", 0x200, 2}, {"fs", 0x100, 3}});
    const std::string a = Write("a.bin", image);
    const std::string b = Write("b.bin", image);

    const JsonValue diff = RunJson({"diff", "--json", "a.bin", "b.bin"});

    EXPECT_EQ(diff.Names(), (std::vector<std::string>{"a", "b", "identical", "summary", "blocks"}));
    EXPECT_EQ(diff["a"].Names(), (std::vector<std::string>{"file", "size", "signature", "end", "blocks"}));
    EXPECT_EQ(diff["a"]["file"].Bytes(), a);
    EXPECT_EQ(diff["b"]["file"].Bytes(), b);
    EXPECT_EQ(diff["b"]["size"].Number, 0x400);
    EXPECT_TRUE(diff["b"]["signature"].Boolean);
    EXPECT_EQ(diff["b"]["end"].Bytes(), "bound");
    EXPECT_EQ(diff["b"]["blocks"].Number, 3);
    EXPECT_TRUE(diff["identical"].Boolean);
    EXPECT_EQ(diff["summary"]["identical"].Number, 3);
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"maincode", 1, "identical"}, {"fs", 1, "identical"}});
    const JsonValue& maincode = diff["blocks"][1];
    EXPECT_EQ(maincode.Names(), (std::vector<std::string>{"name", "occurrence", "status", "a", "b"}));
    EXPECT_EQ(maincode["a"].Names(), (std::vector<std::string>{"pos", "span", "length", "version", "date",
                                                               "past_end", "extract_size", "sha256"}));
    EXPECT_EQ(maincode["a"]["pos"].Number, 0x100);
    EXPECT_EQ(maincode["a"]["span"].Number, 0x200);
    EXPECT_EQ(maincode["a"]["extract_size"].Number, 0x200);
    EXPECT_EQ(maincode["a"]["sha256"].Bytes(), HashOf(ExtractOf(image.Bytes(), 0x100, 0x200)));
    EXPECT_EQ(maincode["b"]["sha256"].Bytes(), maincode["a"]["sha256"].Bytes());
    const JsonValue& fs = diff["blocks"][2];
    EXPECT_TRUE(fs["a"]["past_end"].Boolean);
    EXPECT_EQ(fs["a"]["extract_size"].Number, 0x100);
}

TEST_F(CliTest, DiffTellsChangedBlocksMovedBlocksAndBlocksOnOneSideOnly)
{
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"maincode", 0x200, 2}, {"old", 0x100, 4}, {"fs", 0x100, 3},
                               {"end", 0x80, 6}}));
    Write("b.bin", BlockImage({{"boot", 0x100, 1}, {"maincode", 0x200, 9}, {"fs", 0x100, 3}, {"new", 0x100, 5},
                               {"end", 0x80, 6}}));

    const JsonValue diff = RunJson({"diff", "a.bin", "b.bin", "--json"});

    EXPECT_FALSE(diff["identical"].Boolean);
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"maincode", 1, "different"}, {"old", 1, "only-a"},
                         {"fs", 1, "identical"}, {"end", 1, "identical"}, {"new", 1, "only-b"}});
    const JsonValue& fs = diff["blocks"][3];
    EXPECT_EQ(fs["a"]["pos"].Number, 0x400);
    EXPECT_EQ(fs["b"]["pos"].Number, 0x300);
    const JsonValue& maincode = diff["blocks"][1];
    EXPECT_NE(maincode["a"]["sha256"].Bytes(), maincode["b"]["sha256"].Bytes());
    const JsonValue& summary = diff["summary"];
    EXPECT_EQ(summary.Names(), (std::vector<std::string>{"identical", "different", "only_a", "only_b"}));
    EXPECT_EQ(summary["identical"].Number, 3);
    EXPECT_EQ(summary["different"].Number, 1);
    EXPECT_EQ(summary["only_a"].Number, 1);
    EXPECT_EQ(summary["only_b"].Number, 1);

    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_EQ(plain.Status, 0);
    std::vector<std::string> heads;
    for (const std::string& line : Lines(plain.Out)) {
        const bool sideOrBlank = line.empty() || line.starts_with("A  ") || line.starts_with("B  ") ||
                                 line.starts_with(" ");
        if (!sideOrBlank)
            heads.push_back(line);
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"identical  \"boot\"", "different  \"maincode\"", "only in A  \"old\"",
                                               "identical  \"fs\"", "identical  \"end\"", "only in B  \"new\"",
                                               "3 identical, 1 different, 1 only in A, 1 only in B: the blocks differ"}));
}

TEST_F(CliTest, DiffPairsBlocksOfTheSameNameInChainOrder)
{
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"mc", 0x100, 2}, {"mc", 0x100, 3}, {"end", 0x80, 6}}));
    Write("b.bin", BlockImage({{"boot", 0x100, 1}, {"mc", 0x100, 3}, {"end", 0x80, 6}}));

    const JsonValue diff = RunJson({"diff", "--json", "a.bin", "b.bin"});

    // The first "mc" of A meets the only one of B, though its bytes match A's second.
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"mc", 1, "different"}, {"mc", 2, "only-a"}, {"end", 1, "identical"}});
    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_NE(plain.Out.find("\ndifferent  \"mc\" #1\n"), std::string::npos) << plain.Out;
    EXPECT_NE(plain.Out.find("\nonly in A  \"mc\" #2\n"), std::string::npos) << plain.Out;
    EXPECT_NE(plain.Out.find("\nidentical  \"end\"\n"), std::string::npos) << plain.Out;
}

TEST_F(CliTest, DiffHashesExactlyTheBytesExtractWrites)
{
    ImageBuilder image(0x1000);
    image.Pattern();
    image.Put(0, {.length = 0x100, .span = 0x100, .name = "boot", .date = "SMT"});
    image.Put(0x100, {.length = 0x100, .span = 0, .name = "zero"});      // steps by its length, extracts nothing
    image.Put(0x200, {.length = 0, .span = 0x300, .name = "maincode"});
    image.Put(0x500, {.length = 0, .span = 0x1F0000, .name = "tail"}); // runs past the end of the file
    Write("image.bin", image);
    fs::create_directory(dir.Path() / "out");
    ASSERT_EQ(Run({"extract", "image.bin", "--all", "-C", "out"}).Status, 0);

    const JsonValue diff = RunJson({"diff", "--json", "image.bin", "image.bin"});

    const JsonValue& blocks = diff["blocks"];
    ASSERT_EQ(blocks.Items.size(), 4U);
    for (const JsonValue& block : blocks.Items) {
        const std::vector<std::uint8_t> written = ReadFile(dir.File("out/" + block["name"].Bytes() + ".bin"));
        EXPECT_EQ(block["a"]["sha256"].Bytes(), HashOf(written)) << block["name"].Bytes();
        EXPECT_EQ(block["a"]["extract_size"].Number, static_cast<std::int64_t>(written.size()));
    }
    EXPECT_EQ(blocks[1]["a"]["sha256"].Bytes(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(blocks[3]["a"]["extract_size"].Number, 0x1000 - 0x500);
}

// What diff would hash is added up before anything is hashed. Two copies of one image hold
// the same bytes, so their extracts are hashed once.
TEST_F(CliTest, DiffRefusesToHashMoreThanItsLimit)
{
    std::uint64_t worstTotal = 0x1F0000 - 17;
    for (std::uint64_t pos = 26; pos <= 0x1F0000 - 17; ++pos)
        worstTotal += 0x200000 - pos;
    const std::string total = std::to_string(worstTotal);
    Write("worst.bin", ImageBuilder::WorstCase());
    Write("copy.bin", ImageBuilder::WorstCase());
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"maincode", 0x300, 2}}));
    Write("b.bin", BlockImage({{"boot", 0x100, 1}, {"maincode", 0x300, 3}}));
    struct Case {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    const Case cases[] = {
        {{"diff", "worst.bin", "copy.bin"},
         "quarnet-cli: diff would hash " + total + " bytes of extracts (A and B, the same bytes: 2031575 blocks, " +
             total + " bytes), more than the limit of 1073741824 bytes (--max-hashed raises the limit)\n"},
        {{"diff", "a.bin", "b.bin", "--json", "--max-hashed", "1K"},
         "quarnet-cli: diff would hash 2048 bytes of extracts (A: 2 blocks, 1024 bytes; B: 2 blocks, 1024 bytes), "
         "more than the limit of 1024 bytes (--max-hashed raises the limit)\n"},
        {{"diff", "a.bin", "a.bin", "--max-hashed", "1K"}, ""},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(c.Arguments);
        EXPECT_EQ(result.Err, c.Message) << c.Arguments[1];
        EXPECT_EQ(result.Status, c.Message.empty() ? 0 : 1);
        EXPECT_EQ(result.Out.empty(), !c.Message.empty());
    }
}

TEST_F(CliTest, DiffAgainstAFileThatIsNotAnImageListsEveryBlockAsOneSided)
{
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"fs", 0x100, 3}}));
    Write("b.bin", ImageBuilder(0x300));

    const JsonValue diff = RunJson({"diff", "--json", "a.bin", "b.bin"});

    EXPECT_FALSE(diff["b"]["signature"].Boolean);
    EXPECT_TRUE(diff["b"]["end"].IsNull());
    EXPECT_EQ(diff["b"]["blocks"].Number, 0);
    ExpectEntries(diff, {{"boot", 1, "only-a"}, {"fs", 1, "only-a"}});
    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_NE(plain.Out.find("B  " + dir.File("b.bin") +
                             ": 768 bytes, not a recognised image (bytes 32 to 34 do not hold \"SMT\"), no blocks\n"),
              std::string::npos)
        << plain.Out;
}

TEST_F(CliTest, DiffShowsEachPairForPeople)
{
    const ImageBuilder a = BlockImage({{"boot", 0x100, 1}, {"maincode", 0x80, 2, "v1"}});
    // A quote inside a text shows as \", so a crafted text cannot end its field early.
    const ImageBuilder b = BlockImage({{"boot", 0x100, 1}, {"maincode", 0x80, 2, "v\"\xE9"}});
    Write("a.bin", a);
    Write("b.bin", b);

    const CliResult result = Run({"diff", "a.bin", "b.bin"});

    const std::string bootHash = HashOf(ExtractOf(a.Bytes(), 0, 0x100));
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "A  " + dir.File("a.bin") + ": 384 bytes, 2 blocks, walk end bound\n"
              "B  " + dir.File("b.bin") + ": 384 bytes, 2 blocks, walk end bound\n"
              "\n"
              "identical  \"boot\"\n"
              "    A  0x00000000  256 bytes  version \"v1\"       date \"SMT\"  sha256 " + bootHash + "\n"
              "    B  0x00000000  256 bytes  version \"v1\"       date \"SMT\"  sha256 " + bootHash + "\n"
              "different  \"maincode\"\n"
              "    A  0x00000100  128 bytes  version \"v1\"       date \"d\"    sha256 " +
                  HashOf(ExtractOf(a.Bytes(), 0x100, 0x80)) + "\n"
              "    B  0x00000100  128 bytes  version \"v\\\"\\xE9\"  date \"d\"    sha256 " +
                  HashOf(ExtractOf(b.Bytes(), 0x100, 0x80)) + "\n"
              "\n"
              "1 identical, 1 different, 0 only in A, 0 only in B: the blocks differ\n");
}

} // namespace
