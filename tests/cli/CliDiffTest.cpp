/*
 * Runs the diff command of the CLI on small images made in memory and checks its JSON, its plain
 * text, its error text and its exit status. BlockImage lays out named blocks, the fixture's Write
 * puts the images into the test's directory, and Run or RunJson then starts the command on them by
 * file name, so the writing has to come first. Expected digests come from HashOf over the bytes
 * ExtractOf cuts from the same in-memory image, or over files that extract wrote. ExpectEntries
 * checks the paired block list that several tests share.
 */
#include "CliFixture.h"
#include "digest/Sha256.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace quarnet;

namespace fs = std::filesystem;

namespace {

// Joins four bytes, the first as the highest: 00 00 02 00 gives 0x200. Each of the first three is
// widened to 32 unsigned bits before its shift, because a plain uint8_t would be promoted to
// signed int and a byte of 0x80 or more shifted by 24 would reach the sign bit. The index is not
// checked, so pos + 3 must lie inside the vector.
std::uint32_t ReadBE32(const std::vector<std::uint8_t>& bytes, std::size_t pos)
{
    return std::uint32_t{bytes[pos]} << 24 | std::uint32_t{bytes[pos + 1]} << 16 | std::uint32_t{bytes[pos + 2]} << 8 |
           bytes[pos + 3];
}

// Recipe for one block of BlockImage. Span counts the 64 header bytes too and must be at least 64,
// as the fill starts that far in. Version comes last with a default, so three items in braces are
// enough where the version does not matter.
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
        const Block& block = blocks.at(i);
        // Growing the image one block at a time lets the fill below run to end() and still touch
        // this block alone. With a first block of 0x100 and a second of 0x200, the second pass
        // resizes to 0x300 and fills 0x140 to 0x2FF, leaving 0x100 to 0x13F for the header.
        image.Resize(pos + block.Span);
        std::fill(image.Bytes().begin() + pos + 64, image.Bytes().end(), block.Fill);
        const bool last = i + 1 == blocks.size();
        // The header's length stays the true size even in the last block, whose span is replaced
        // by 0x1F0000. So the same block has a different header when it is last in one image and
        // not in the other. The first block's date puts "SMT" at bytes 32 to 34, without which the
        // file is not a recognised image.
        image.Put(pos, {.length = block.Span, .span = last ? 0x1F0000U : block.Span, .name = block.Name,
                        .date = i == 0 ? "SMT" : "d", .version = block.Version});
        pos += block.Span;
    }
    return image;
}

// Gives the digest as hex text, the form in which the JSON holds it. It goes through the project's
// own Sha256, so a comparison with it shows which bytes were hashed, not that the algorithm is
// right; the fixed digest of the empty extract further down covers that for one input.
std::string HashOf(const std::vector<std::uint8_t>& bytes)
{
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return Sha256::Hex(hash.Finish());
}

// One row of the expected block list. Occurrence counts blocks of the same name within an image
// from 1, so a name that appears once has 1.
struct Expected {
    std::string Name;
    std::int64_t Occurrence;
    std::string Status;
};

// Compares the list in order, so a right set of entries in the wrong order fails too. The ASSERT
// on the size leaves this helper and not the calling test, which goes on with its own checks after
// a mismatch.
void ExpectEntries(const Json& diff, const std::vector<Expected>& expected)
{
    const Json& blocks = diff.at("blocks");
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Bytes(blocks.at(i).at("name")), expected[i].Name) << i;
        EXPECT_EQ(blocks.at(i).at("occurrence").get<std::int64_t>(), expected[i].Occurrence) << i;
        EXPECT_EQ(Bytes(blocks.at(i).at("status")), expected[i].Status) << i;
        // A side is null exactly when the block is missing there: "only-b" needs a null "a", and
        // both "identical" and "different" need two filled sides.
        EXPECT_EQ(blocks.at(i).at("a").is_null(), expected[i].Status == "only-b") << i;
        EXPECT_EQ(blocks.at(i).at("b").is_null(), expected[i].Status == "only-a") << i;
    }
}

TEST_F(CliTest, DiffOfTwoCopiesFindsEveryBlockIdentical)
{
    const ImageBuilder image = BlockImage({{"boot", 0x100, 1}, {"maincode", 0x200, 2}, {"fs", 0x100, 3}});
    const std::string a = Write("a.bin", image);
    const std::string b = Write("b.bin", image);

    const Json diff = RunJson({"diff", "--json", "a.bin", "b.bin"});

    // Names is compared with a vector, so the order of the members is fixed as well as their
    // spelling. A new member in the JSON has to be added here at its place.
    EXPECT_EQ(Names(diff), (std::vector<std::string>{"a", "b", "identical", "summary", "blocks"}));
    EXPECT_EQ(Names(diff.at("a")), (std::vector<std::string>{"file", "size", "signature", "end", "blocks"}));
    EXPECT_EQ(Bytes(diff.at("a").at("file")), a);
    EXPECT_EQ(Bytes(diff.at("b").at("file")), b);
    EXPECT_EQ(diff.at("b").at("size").get<std::int64_t>(), 0x400);
    EXPECT_TRUE(diff.at("b").at("signature").get<bool>());
    // The last block starts at 0x300 and claims a span of 0x1F0000, which takes the walk past its
    // bound. That is why the end reads "bound" although the file has just 0x400 bytes.
    EXPECT_EQ(Bytes(diff.at("b").at("end")), "bound");
    EXPECT_EQ(diff.at("b").at("blocks").get<std::int64_t>(), 3);
    EXPECT_TRUE(diff.at("identical").get<bool>());
    EXPECT_EQ(diff.at("summary").at("identical").get<std::int64_t>(), 3);
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"maincode", 1, "identical"}, {"fs", 1, "identical"}});
    const Json& maincode = diff.at("blocks").at(1);
    EXPECT_EQ(Names(maincode), (std::vector<std::string>{"name", "occurrence", "status", "a", "b", "header", "payload",
                                                         "header_fields"}));
    EXPECT_EQ(Names(maincode.at("a")), (std::vector<std::string>{"pos", "span", "length", "version", "date", "word0",
                                                               "word12", "past_end", "extract_size", "sha256", "payload_size",
                                                               "payload_sha256"}));
    EXPECT_EQ(maincode.at("a").at("pos").get<std::int64_t>(), 0x100);
    EXPECT_EQ(maincode.at("a").at("span").get<std::int64_t>(), 0x200);
    EXPECT_EQ(maincode.at("a").at("extract_size").get<std::int64_t>(), 0x200);
    EXPECT_EQ(Bytes(maincode.at("a").at("sha256")), HashOf(ExtractOf(image.Bytes(), 0x100, 0x200)));
    EXPECT_EQ(Bytes(maincode.at("b").at("sha256")), Bytes(maincode.at("a").at("sha256")));
    const Json& fs = diff.at("blocks").at(2);
    // The block claims 0x1F0000 bytes but the file stops at 0x400, so the extract runs from 0x300
    // to there: 0x100 bytes.
    EXPECT_TRUE(fs.at("a").at("past_end").get<bool>());
    EXPECT_EQ(fs.at("a").at("extract_size").get<std::int64_t>(), 0x100);
}

TEST_F(CliTest, DiffTellsChangedBlocksMovedBlocksAndBlocksOnOneSideOnly)
{
    // Both images close with the same "end" block so that it, and not "fs", carries the oversized
    // last span. If "fs" were last on one side alone, its header would differ and it could not
    // count as identical.
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"maincode", 0x200, 2}, {"old", 0x100, 4}, {"fs", 0x100, 3},
                               {"end", 0x80, 6}}));
    Write("b.bin", BlockImage({{"boot", 0x100, 1}, {"maincode", 0x200, 9}, {"fs", 0x100, 3}, {"new", 0x100, 5},
                               {"end", 0x80, 6}}));

    const Json diff = RunJson({"diff", "a.bin", "b.bin", "--json"}, 1);

    EXPECT_FALSE(diff.at("identical").get<bool>());
    // Entries follow A's chain, with "old" at its place in A, and blocks found in B alone come
    // after them. That puts "new" behind "end", although it stands before "end" in B.
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"maincode", 1, "different"}, {"old", 1, "only-a"},
                         {"fs", 1, "identical"}, {"end", 1, "identical"}, {"new", 1, "only-b"}});
    const Json& fs = diff.at("blocks").at(3);
    // "fs" sits at 0x400 in A, behind "old", and at 0x300 in B, yet it counts as identical:
    // position takes no part in the verdict.
    EXPECT_EQ(fs.at("a").at("pos").get<std::int64_t>(), 0x400);
    EXPECT_EQ(fs.at("b").at("pos").get<std::int64_t>(), 0x300);
    const Json& maincode = diff.at("blocks").at(1);
    EXPECT_NE(Bytes(maincode.at("a").at("sha256")), Bytes(maincode.at("b").at("sha256")));
    const Json& summary = diff.at("summary");
    EXPECT_EQ(Names(summary), (std::vector<std::string>{"identical", "different", "only_a", "only_b"}));
    EXPECT_EQ(summary.at("identical").get<std::int64_t>(), 3);
    EXPECT_EQ(summary.at("different").get<std::int64_t>(), 1);
    EXPECT_EQ(summary.at("only_a").get<std::int64_t>(), 1);
    EXPECT_EQ(summary.at("only_b").get<std::int64_t>(), 1);

    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_EQ(plain.Status, 1);
    // Keeps the verdict line of each entry and the closing summary. Blank lines, the two lines
    // about the files and the indented rows of each side are dropped; "only in A" stays because it
    // does not begin with the letter of a side and two spaces.
    std::vector<std::string> heads;
    for (const std::string& line : Lines(plain.Out)) {
        const bool sideOrBlank = line.empty() || line.starts_with("A  ") || line.starts_with("B  ") ||
                                 line.starts_with(" ");
        if (!sideOrBlank)
            heads.push_back(line);
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"identical  \"boot\"", "different  \"maincode\"  header identical, payload different", "only in A  \"old\"",
                                               "identical  \"fs\"", "identical  \"end\"", "only in B  \"new\"",
                                               "3 identical, 1 different, 1 only in A, 1 only in B: the blocks differ"}));
}

TEST_F(CliTest, DiffPairsBlocksOfTheSameNameInChainOrder)
{
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"mc", 0x100, 2}, {"mc", 0x100, 3}, {"end", 0x80, 6}}));
    Write("b.bin", BlockImage({{"boot", 0x100, 1}, {"mc", 0x100, 3}, {"end", 0x80, 6}}));

    const Json diff = RunJson({"diff", "--json", "a.bin", "b.bin"}, 1);

    // The first "mc" of A meets the only one of B, though its bytes match A's second.
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"mc", 1, "different"}, {"mc", 2, "only-a"}, {"end", 1, "identical"}});
    // The plain text adds "#1" and "#2" where a name repeats in an image, even for the entry whose
    // partner in B is the sole one there. "end" occurs once on each side and gets no number.
    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_NE(plain.Out.find("\ndifferent  \"mc\" #1  header identical, payload different\n"), std::string::npos) << plain.Out;
    EXPECT_NE(plain.Out.find("\nonly in A  \"mc\" #2\n"), std::string::npos) << plain.Out;
    EXPECT_NE(plain.Out.find("\nidentical  \"end\"\n"), std::string::npos) << plain.Out;
}

TEST_F(CliTest, DiffHashesExactlyTheBytesExtractWrites)
{
    ImageBuilder image(0x1000);
    image.Pattern();
    // Four ways for an extract to get its size: a plain span, a zero span, a span with zero
    // length, and a span cut off by the end of the file. The positions must follow the walk: 0x100
    // plus length 0x100 leads to 0x200, and 0x200 plus span 0x300 leads to 0x500.
    image.Put(0, {.length = 0x100, .span = 0x100, .name = "boot", .date = "SMT"});
    image.Put(0x100, {.length = 0x100, .span = 0, .name = "zero"});      // steps by its length, extracts nothing
    image.Put(0x200, {.length = 0, .span = 0x300, .name = "maincode"});
    image.Put(0x500, {.length = 0, .span = 0x1F0000, .name = "tail"}); // runs past the end of the file
    Write("image.bin", image);
    fs::create_directory(dir.Path() / "out");
    ASSERT_EQ(Run({"extract", "image.bin", "--all", "-C", "out"}).Status, 0);

    // Comparing the image with itself gives an entry for every block with both sides filled, so
    // checking side "a" against the extracted files is enough.
    const Json diff = RunJson({"diff", "--json", "image.bin", "image.bin"});

    const Json& blocks = diff.at("blocks");
    ASSERT_EQ(blocks.size(), 4U);
    for (const Json& block : blocks) {
        const std::vector<std::uint8_t> written = ReadFile(dir.File("out/" + Bytes(block.at("name")) + ".bin"));
        EXPECT_EQ(Bytes(block.at("a").at("sha256")), HashOf(written)) << Bytes(block.at("name"));
        EXPECT_EQ(block.at("a").at("extract_size").get<std::int64_t>(), static_cast<std::int64_t>(written.size()));
    }
    // The SHA-256 of no bytes at all, written out so that the block with zero span is checked
    // against a value that does not come from HashOf.
    EXPECT_EQ(Bytes(blocks.at(1).at("a").at("sha256")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(blocks.at(3).at("a").at("extract_size").get<std::int64_t>(), 0x1000 - 0x500);
}

// What diff would hash is added up before anything is hashed. Two copies of one image hold
// the same bytes, so their extracts are hashed once. The refusal's status is 2, apart from
// diff's other failures.
TEST_F(CliTest, DiffRefusesToHashMoreThanItsLimit)
{
    // Adds up the extracts of the worst image: one of 0x1F0000 - 17 bytes, then one for each
    // position from 26 to 2031599, running to 0x200000. That is 1 + 2031574 = 2031575 blocks, the
    // count in the message, and about 2.2 trillion bytes, so the sum needs 64 bits.
    std::uint64_t worstTotal = 0x1F0000 - 17;
    for (std::uint64_t pos = 26; pos <= 0x1F0000 - 17; ++pos)
        worstTotal += 0x200000 - pos;
    const std::string total = std::to_string(worstTotal);
    Write("worst.bin", ImageBuilder::WorstCase());
    Write("copy.bin", ImageBuilder::WorstCase());
    // Each of these images has extracts of 0x100 + 0x300 = 1024 bytes. Two different ones add up
    // to 2048 and exceed a limit of 1K; a.bin against itself is counted once, and 1024 just meets
    // the limit, which is allowed.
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
        // An empty Message marks a case that must succeed: status 0 and a report on standard
        // output. A refusal must leave standard output empty, even with --json.
        EXPECT_EQ(result.Status, c.Message.empty() ? 0 : 2);
        EXPECT_EQ(result.Out.empty(), !c.Message.empty());
    }
}

TEST_F(CliTest, DiffAgainstAFileThatIsNotAnImageListsEveryBlockAsOneSided)
{
    Write("a.bin", BlockImage({{"boot", 0x100, 1}, {"fs", 0x100, 3}}));
    // 768 zero bytes, so the signature test fails and no walk takes place: "end" is null rather
    // than the name of a walk's end, and the block count is 0.
    Write("b.bin", ImageBuilder(0x300));

    const Json diff = RunJson({"diff", "--json", "a.bin", "b.bin"}, 1);

    EXPECT_FALSE(diff.at("b").at("signature").get<bool>());
    EXPECT_TRUE(diff.at("b").at("end").is_null());
    EXPECT_EQ(diff.at("b").at("blocks").get<std::int64_t>(), 0);
    ExpectEntries(diff, {{"boot", 1, "only-a"}, {"fs", 1, "only-a"}});
    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_NE(plain.Out.find("B  " + dir.File("b.bin") +
                             ": 768 bytes, not a recognised image (bytes 32 to 34 do not hold \"SMT\"), no blocks\n"),
              std::string::npos)
        << plain.Out;
}

// Two sides are identical only when both are recognised images with every block paired
// and identical, or when they hold the same bytes: a file that is not an image has no
// blocks, and "no blocks on either side" is no sameness. The status follows cmp and diff:
// 0 identical, 1 different.
TEST_F(CliTest, DiffFindsSidesIdenticalOnlyWhenTheyAre)
{
    const ImageBuilder image = BlockImage({{"boot", 0x100, 1}, {"fs", 0x100, 3}});
    Write("image.bin", image);
    Write("image-copy.bin", image);
    ImageBuilder patterned(0x300);
    patterned.Pattern();
    Write("zeros.bin", ImageBuilder(0x300));
    Write("zeros-copy.bin", ImageBuilder(0x300));
    // One byte longer than zeros.bin and equal to it up to there, so nothing but the size tells
    // the two apart.
    Write("zeros-longer.bin", ImageBuilder(0x301));
    Write("pattern.bin", patterned);
    Write("empty.bin", ImageBuilder());
    Write("empty-copy.bin", ImageBuilder());
    // Files larger than the examined front and than one piece of the comparison, differing
    // only in their last byte.
    ImageBuilder large(0x200010);
    large.Pattern();
    large.Bytes()[32] = 0; // no "SMT"
    Write("large.bin", large);
    // Flipping the lowest bit changes the byte whatever the pattern put there. large.bin has
    // already been written, so it keeps the old value.
    large.Bytes().back() ^= 1;
    Write("large-changed.bin", large);
    struct Case {
        std::string A;
        std::string B;
        bool Identical;
        std::string Reason;
    };
    const std::string neither = "neither is a recognised image, and the files ";
    // The cases cover neither side, one side and both sides being recognised images. Reason is the
    // end of the summary line, so a right verdict reached for the wrong reason still fails.
    const Case cases[] = {
        {"zeros.bin", "pattern.bin", false, neither + "differ"},
        {"zeros.bin", "zeros-longer.bin", false, neither + "differ"},
        {"large.bin", "large-changed.bin", false, neither + "differ"},
        {"zeros.bin", "zeros-copy.bin", true, neither + "hold the same bytes"},
        {"empty.bin", "empty-copy.bin", true, neither + "hold the same bytes"},
        {"large.bin", "large.bin", true, neither + "hold the same bytes"},
        {"image.bin", "zeros.bin", false, "B is not a recognised image"},
        {"empty.bin", "image.bin", false, "A is not a recognised image"},
        {"image.bin", "image-copy.bin", true, "the blocks are identical"},
    };
    for (const Case& c : cases) {
        const int status = c.Identical ? 0 : 1;
        const Json diff = RunJson({"diff", "--json", c.A, c.B}, status);
        EXPECT_EQ(diff.at("identical").get<bool>(), c.Identical) << c.A << " " << c.B;
        const CliResult plain = Run({"diff", c.A, c.B});
        EXPECT_EQ(plain.Status, status) << c.A << " " << c.B;
        const std::vector<std::string> lines = Lines(plain.Out);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().ends_with(": " + c.Reason)) << c.A << " " << c.B << ": " << lines.back();
    }
}

TEST_F(CliTest, DiffShowsEachPairForPeople)
{
    // Both "maincode" blocks have the same fill and size and differ in the version alone. The
    // verdict must therefore name "version" and call the payload identical, while the sha256
    // values differ because an extract includes its header.
    const ImageBuilder a = BlockImage({{"boot", 0x100, 1}, {"maincode", 0x80, 2, "v1"}});
    // A quote inside a text shows as \", so a crafted text cannot end its field early.
    const ImageBuilder b = BlockImage({{"boot", 0x100, 1}, {"maincode", 0x80, 2, "v\"\xE9"}});
    Write("a.bin", a);
    Write("b.bin", b);

    const CliResult result = Run({"diff", "a.bin", "b.bin"});

    const std::string bootHash = HashOf(ExtractOf(a.Bytes(), 0, 0x100));
    EXPECT_EQ(result.Status, 1);
    // Compares the whole output, so spacing counts. Columns are as wide as the longest text in the
    // listing, plus two spaces: the escaped version in B takes 9 characters with its quotes, so
    // "v1" with its 4 is followed by 7 spaces, in the rows of "boot" too.
    EXPECT_EQ(result.Out,
              "A  " + dir.File("a.bin") + ": 384 bytes, 2 blocks, walk end bound\n"
              "B  " + dir.File("b.bin") + ": 384 bytes, 2 blocks, walk end bound\n"
              "\n"
              "identical  \"boot\"\n"
              "    A  0x00000000  256 bytes  version \"v1\"       date \"SMT\"  sha256 " + bootHash + "\n"
              "    B  0x00000000  256 bytes  version \"v1\"       date \"SMT\"  sha256 " + bootHash + "\n"
              "different  \"maincode\"  header different (version), payload identical\n"
              "    A  0x00000100  128 bytes  version \"v1\"       date \"d\"    sha256 " +
                  HashOf(ExtractOf(a.Bytes(), 0x100, 0x80)) + "\n"
              "    B  0x00000100  128 bytes  version \"v\\\"\\xE9\"  date \"d\"    sha256 " +
                  HashOf(ExtractOf(b.Bytes(), 0x100, 0x80)) + "\n"
              "\n"
              "1 identical, 1 different, 0 only in A, 0 only in B: the blocks differ\n");
}

// A block whose version changed over the same data reads as a header change only; one whose
// data changed under the same header, as a payload change only.
TEST_F(CliTest, DiffTellsHeaderChangesFromPayloadChanges)
{
    const ImageBuilder a = BlockImage({{"boot", 0x100, 1}, {"kernel", 0x200, 2, "1.0"}, {"fs", 0x200, 3, "1.0"}, {"end", 0x80, 6}});
    // The same sizes as in A keep every block at the same offset: "kernel" at 0x100, "fs" at 0x300
    // and "end" at 0x500. The byte edits below rely on these offsets and must come after
    // BlockImage, which writes the headers.
    ImageBuilder b = BlockImage({{"boot", 0x100, 1}, {"kernel", 0x200, 2, "1.1"}, {"fs", 0x200, 4, "1.0"}, {"end", 0x80, 6}});
    b.Bytes()[0x500 + 16 + 8] = 0x5A; // a byte of the name after its zero: no field tells it
    b.Bytes()[0x100 + 1] = 0x5A;       // header bytes 0-3 and 12-15 are fields of their own
    b.Bytes()[0x100 + 15] = 0x77;
    Write("a.bin", a);
    Write("b.bin", b);

    const Json diff = RunJson({"diff", "--json", "a.bin", "b.bin"}, 1);
    ExpectEntries(diff, {{"boot", 1, "identical"}, {"kernel", 1, "different"}, {"fs", 1, "different"}, {"end", 1, "different"}});
    const Json& boot = diff.at("blocks").at(0);
    EXPECT_EQ(boot.at("header"), "identical");
    EXPECT_EQ(boot.at("payload"), "identical");
    const Json& end = diff.at("blocks").at(3);
    EXPECT_EQ(end.at("header"), "different");
    EXPECT_EQ(end.at("payload"), "identical");
    const Json& kernel = diff.at("blocks").at(1);
    EXPECT_EQ(kernel.at("header"), "different");
    EXPECT_EQ(kernel.at("payload"), "identical");
    EXPECT_NE(kernel.at("a").at("sha256"), kernel.at("b").at("sha256"));
    // The payload is the extract without its 64 header bytes: 0x200 - 64 = 448 bytes from 0x140.
    // The new version and the two edited header bytes lie before it, so both sides share this
    // digest although their sha256 values differ.
    EXPECT_EQ(kernel.at("a").at("payload_sha256"), HashOf(ExtractOf(a.Bytes(), 0x100 + 64, 0x200 - 64)));
    EXPECT_EQ(kernel.at("b").at("payload_sha256"), kernel.at("a").at("payload_sha256"));
    EXPECT_EQ(kernel.at("a").at("payload_size"), 0x200 - 64);
    EXPECT_EQ(kernel.at("header_fields"), Json::parse(R"(["version", "bytes 0-3", "check value"])"));
    // The JSON gives the words as eight lowercase hex digits without a prefix, while the plain
    // text checked below uses uppercase with 0x. ReadBE32 takes them from the edited image, so the
    // expected values include the changed bytes.
    EXPECT_EQ(kernel.at("b").at("word0"), fmt::format("{:08x}", ReadBE32(b.Bytes(), 0x100)));
    EXPECT_EQ(kernel.at("b").at("word12"), fmt::format("{:08x}", ReadBE32(b.Bytes(), 0x10C)));
    // The edited byte belongs to the name's space but follows its terminating zero, so the name
    // reads the same on both sides. The difference is still reported, under a general label
    // instead of a field's name.
    EXPECT_EQ(end.at("header_fields"), Json::parse(R"(["other bytes"])"));
    const Json& fs = diff.at("blocks").at(2);
    EXPECT_EQ(fs.at("header"), "identical");
    EXPECT_EQ(fs.at("payload"), "different");
    EXPECT_NE(fs.at("a").at("payload_sha256"), fs.at("b").at("payload_sha256"));

    const CliResult plain = Run({"diff", "a.bin", "b.bin"});
    EXPECT_NE(plain.Out.find(fmt::format("\ndifferent  \"kernel\"  header different (version, bytes 0-3 0x{:08X} → "
                                         "0x{:08X}, check value 0x{:08X} → 0x{:08X}), payload identical\n",
                                         ReadBE32(a.Bytes(), 0x100), ReadBE32(b.Bytes(), 0x100), ReadBE32(a.Bytes(), 0x10C),
                                         ReadBE32(b.Bytes(), 0x10C))),
              std::string::npos)
        << plain.Out;
    EXPECT_NE(plain.Out.find("\ndifferent  \"fs\"  header identical, payload different\n"), std::string::npos) << plain.Out;
    EXPECT_NE(plain.Out.find("\ndifferent  \"end\"  header different (other bytes), payload identical\n"), std::string::npos)
        << plain.Out;
}

// diff --help names every member diff --json writes, and every header field it tells.
TEST_F(CliTest, DiffHelpNamesEveryMemberAndFieldOfItsJson)
{
    const ImageBuilder a = BlockImage({{"boot", 0x100, 1}, {"kernel", 0x200, 2, "1.0"}, {"end", 0x80, 6}});
    // "new" is here to take the last place away from "end". "end" then has a span of 0x80 in B
    // against 0x1F0000 in A, which makes "span" appear among the changed fields.
    ImageBuilder b = BlockImage({{"boot", 0x100, 1}, {"kernel", 0x200, 2, "1.1"}, {"end", 0x80, 6}, {"new", 0x80, 7}});
    b.Bytes()[0x100 + 1] = 0x5A;
    b.Bytes()[0x100 + 15] = 0x77;
    Write("a.bin", a);
    Write("b.bin", b);
    const Json diff = RunJson({"diff", "--json", "a.bin", "b.bin"}, 1);
    std::set<std::string> members;
    std::set<std::string> fields;
    // Walks the JSON to any depth. A lambda cannot call itself by name, so it receives itself as
    // the first argument. Keys count for objects alone, since items() gives an array's elements
    // their index as a key; the sets drop repeats.
    const auto collect = [&](const auto& self, const Json& value) -> void {
        if (!value.is_object() && !value.is_array())
            return;
        for (const auto& item : value.items()) {
            if (value.is_object())
                members.insert(item.key());
            if (value.is_object() && item.key() == "header_fields" && item.value().is_array()) {
                for (const Json& field : item.value())
                    fields.insert(field.get<std::string>());
            }
            self(self, item.value());
        }
    };
    collect(collect, diff);
    // Makes sure the two images really bring out these four fields. Without this check, a diff
    // that reported fewer of them would leave the help text below tested against less, and the
    // test would still pass.
    EXPECT_EQ(fields, (std::set<std::string>{"version", "bytes 0-3", "check value", "span"}));

    const CliResult help = Run({"diff", "--help"});
    ASSERT_EQ(help.Status, 0);
    // Searches for each name with its quotes, so a word that merely occurs in the help's prose
    // does not count as naming the member.
    for (const std::string& member : members)
        EXPECT_NE(help.Out.find("\"" + member + "\""), std::string::npos) << member;
    for (const std::string& field : fields)
        EXPECT_NE(help.Out.find("\"" + field + "\""), std::string::npos) << field;
}

} // namespace
