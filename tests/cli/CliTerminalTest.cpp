// quarnet-cli on a terminal: the progress line on standard error, reports fitted to
// standard output's width, and sizes as ls -h writes them. Terminals are pseudo-terminals
// of a set width; slow work comes from strace holding each sync.
#include "CliFixture.h"
#include "PayloadKinds.h"

#include "cli/Output.h"
#include "cli/PlainStyle.h"
#include "cli/ShownText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

// Columns a line takes: one per UTF-8 character ("…" and "→" are one each).
std::size_t Columns(const std::string& line)
{
    std::size_t columns = 0;
    for (const char c : line)
        columns += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return columns;
}

const std::string ElfDescription = "ELF 32-bit MSB executable, MIPS, MIPS-I version 1 (SYSV)";

// Three blocks whose payloads libmagic describes at length, and the empty header the walk
// ends at.
ImageBuilder DescribedImage()
{
    ImageBuilder image = ImageBuilder::Chain({{"boot", 0x1000}, {"kernel", 0x10000}, {"text", 0x1000}}, 0x12000);
    PayloadKinds::Place(image.Bytes(), 64, PayloadKinds::Elf());
    PayloadKinds::Place(image.Bytes(), 0x1000 + 64, PayloadKinds::Gzip(20000));
    PayloadKinds::Place(image.Bytes(), 0x11000 + 64, PayloadKinds::Text(2000));
    return image;
}

// The rows of the content table: from its head (" #  Name" or "#  Name") to the blank line.
std::vector<std::string> ContentRows(const std::vector<std::string>& lines)
{
    std::vector<std::string> rows;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.find("Data size") != std::string::npos)
            in = true;
        else if (in && line.empty())
            break;
        if (in)
            rows.push_back(line);
    }
    return rows;
}

struct WidthCase {
    unsigned short TerminalColumns;
    std::vector<std::string> Environment;
    std::size_t Width; // what the report must fit
};

// The terminal's own width first, then COLUMNS when it tells none, as ls takes them.
const WidthCase WidthCases[] = {
    {100, {}, 100},
    {0, {"COLUMNS=110"}, 110},
    {104, {"COLUMNS=200"}, 104},
};

// Columns before the description that leave it less room than the heading's "Description"
// takes: the heading is cut where the rows are, and fits as they do.
TEST_F(CliTest, InfoContentHeadingFitsTheTerminalAsItsRowsDo)
{
    // A name of seven control bytes shows in 28 columns: 94 before the description.
    const std::string name(7, '\x01');
    ImageBuilder built = ImageBuilder::Chain({{name, 0x1000}, {name, 0x10000}, {name, 0x1000}}, 0x12000);
    PayloadKinds::Place(built.Bytes(), 64, PayloadKinds::Elf());
    const std::string image = Write("named.bin", built);
    const std::optional<TerminalResult> shown =
        RunCliOnTerminal({"info", "--content", image}, dir.Path(), TerminalRun::Output(100));
    if (!shown)
        GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_EQ(shown->Status, 0) << shown->Err;
    const std::vector<std::string> rows = ContentRows(Lines(shown->Terminal));
    ASSERT_GE(rows.size(), 4u) << shown->Terminal;
    for (const std::string& row : rows)
        EXPECT_LE(Columns(row), 100u) << row;
    EXPECT_TRUE(rows[0].ends_with("Descr…")) << rows[0];
}

TEST_F(CliTest, InfoContentFitsTheTerminalAndIsWholeWhenPiped)
{
    const std::string image = Write("described.bin", DescribedImage());
    const CliResult piped = Run({"info", "--content", image});
    ASSERT_EQ(piped.Status, 0) << piped.Err;
    ASSERT_NE(piped.Out.find(ElfDescription), std::string::npos) << piped.Out;
    for (const WidthCase& width : WidthCases) {
        const std::optional<TerminalResult> shown =
            RunCliOnTerminal({"info", "--content", image}, dir.Path(),
                             TerminalRun::Output(width.TerminalColumns).With(width.Environment));
        if (!shown)
            GTEST_SKIP() << "no pseudo-terminal here";
        ASSERT_EQ(shown->Status, 0) << shown->Err;
        const std::vector<std::string> rows = ContentRows(Lines(shown->Terminal));
        ASSERT_EQ(rows.size(), 5u) << shown->Terminal;
        for (const std::string& row : rows)
            EXPECT_LE(Columns(row), width.Width) << row;
        // The description is cut where the row ends, with "…"; the rest of the row as piped.
        const std::string& boot = rows[1];
        EXPECT_EQ(Columns(boot), width.Width) << boot;
        EXPECT_TRUE(boot.ends_with("…")) << boot;
        const std::string kept = boot.substr(0, boot.size() - std::string("…").size());
        EXPECT_NE(piped.Out.find(kept), std::string::npos) << boot;
    }
}

TEST_F(CliTest, DiffShortensDigestsOnATerminalOnly)
{
    ImageBuilder other = DescribedImage();
    other.Bytes()[0x11000 + 100] ^= 1;
    const std::string a = Write("a.bin", DescribedImage());
    const std::string b = Write("b.bin", other);
    const CliResult piped = Run({"diff", a, b});
    ASSERT_EQ(piped.Status, 1) << piped.Err;
    const std::optional<TerminalResult> shown =
        RunCliOnTerminal({"diff", a, b}, dir.Path(), TerminalRun::Output(200));
    if (!shown)
        GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(shown->Status, 1);
    // Line by line the same, but each digest cut to its first 12 digits and "…".
    const std::vector<std::string> pipedLines = Lines(piped.Out);
    const std::vector<std::string> shownLines = Lines(shown->Terminal);
    ASSERT_EQ(shownLines.size(), pipedLines.size()) << shown->Terminal;
    int digests = 0;
    for (std::size_t i = 0; i < pipedLines.size(); ++i) {
        const std::size_t at = pipedLines[i].find("sha256 ");
        if (at == std::string::npos) {
            EXPECT_EQ(shownLines[i], pipedLines[i]);
            continue;
        }
        ++digests;
        EXPECT_EQ(pipedLines[i].size(), at + 7 + 64) << pipedLines[i];
        EXPECT_EQ(shownLines[i], pipedLines[i].substr(0, at + 7 + 12) + "…");
    }
    EXPECT_EQ(digests, 8);
    // JSON is for scripts: whole digests on a terminal too.
    const std::optional<TerminalResult> json =
        RunCliOnTerminal({"diff", a, b, "--json"}, dir.Path(), TerminalRun::Output(40));
    ASSERT_TRUE(json);
    const Json report = Json::parse(json->Terminal);
    EXPECT_EQ(report["blocks"][0]["a"]["sha256"].get<std::string>().size(), 64u);
}

TEST(HumanSize, AsLsHWritesThem)
{
    // Each figure checked against `ls -sh` of a file of that size (coreutils 9.1).
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0"},          {70, "70"},         {1023, "1023"},       {1024, "1.0K"},
        {1025, "1.1K"},    {10239, "10K"},     {10240, "10K"},       {10241, "11K"},
        {67193, "66K"},    {131008, "128K"},   {1048575, "1.0M"},    {1048576, "1.0M"},
        {1441792, "1.4M"}, {2097152, "2.0M"},  {10485759, "10M"},    {1073741823, "1.0G"},
        {std::uint64_t{1} << 40, "1.0T"},      {~std::uint64_t{0}, "16E"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(HumanSize(bytes), shown) << bytes;
    EXPECT_EQ(SizeText(1441792, false), "1441792 bytes");
    EXPECT_EQ(SizeText(1441792, true), "1.4M");
}

TEST_F(CliTest, HumanSizesInPlainReportsPositionsStayHexadecimal)
{
    const std::string image = Write("described.bin", DescribedImage());
    const CliResult info = Run({"info", "--content", "--human", image});
    ASSERT_EQ(info.Status, 0) << info.Err;
    EXPECT_NE(info.Out.find("Size       72K\n"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("0x00001000  0x00010000"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("gzip → 20K"), std::string::npos) << info.Out;
    const CliResult exact = Run({"info", image});
    EXPECT_NE(exact.Out.find("Size       73728 bytes\n"), std::string::npos) << exact.Out;
    const CliResult extract = Run({"extract", image, "kernel", "--human"});
    EXPECT_EQ(extract.Out, "wrote kernel.bin (64K)\n") << extract.Err;
    const CliResult diff = Run({"diff", image, image, "--human"});
    EXPECT_EQ(diff.Status, 0) << diff.Err;
    EXPECT_NE(diff.Out.find(": 72K, 4 blocks"), std::string::npos) << diff.Out;
    EXPECT_NE(diff.Out.find("0x00001000   64K  version"), std::string::npos) << diff.Out;
    // JSON keeps numbers: --human is for plain output only.
    EXPECT_EQ(Run({"info", image, "--json", "--human"}).Status, 2);
}

struct CutCase {
    std::string Bytes;
    std::size_t Width;
    std::string Shown;
};

TEST(PutShownCut, CutsWithAnEllipsisAndNeverSplitsAnEscape)
{
    const CutCase cases[] = {
        {"gzip compressed data", 40, "gzip compressed data"},
        {"gzip compressed data", 20, "gzip compressed data"},
        {"gzip compressed data", 19, "gzip compressed da…"},
        {"gzip", 1, "…"},
        {"gzip", 0, ""},
        {"ab\x01" "cd", 7, "ab\\x01…"},
        {"ab\x01" "cd", 6, "ab…"},
        {"ab\\cd", 5, "ab\\\\…"},
        {"ab\\cd", 4, "ab…"},
    };
    for (const CutCase& cut : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::size_t width = 0;
        {
            Output out(ends[1], "pipe");
            width = PutShownCut(out, cut.Bytes, cut.Width);
        }
        ::close(ends[1]);
        char text[256];
        const ssize_t got = ::read(ends[0], text, sizeof text);
        ::close(ends[0]);
        const std::string shown(text, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        EXPECT_EQ(shown, cut.Shown) << cut.Bytes << " in " << cut.Width;
        EXPECT_EQ(width, Columns(cut.Shown)) << cut.Bytes << " in " << cut.Width;
    }
}

// strace holding every sync for a while: each file extract writes takes two.
const std::vector<std::string> SlowSyncs = {"strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                            "inject=fsync,fdatasync:delay_enter=200000"};

bool CanSlowSyncs()
{
    return HaveStrace() && ProgramOnPath("strace");
}

// The drawings of the progress line: the texts between carriage returns that are not blank.
// (The line is drawn as "\r" and its text, and erased as "\r", spaces and "\r".)
std::vector<std::string> Drawings(const std::string& terminal)
{
    std::vector<std::string> drawn;
    std::size_t from = 0;
    while ((from = terminal.find('\r', from)) != std::string::npos) {
        // A drawing is followed by the next carriage return; a message ends its line.
        const std::size_t end = terminal.find_first_of("\r\n", from + 1);
        const std::string piece = terminal.substr(from + 1, end == std::string::npos ? std::string::npos : end - from - 1);
        if (end != std::string::npos && terminal[end] == '\r' && piece.find_first_not_of(' ') != std::string::npos)
            drawn.push_back(piece.substr(0, piece.find_last_not_of(' ') + 1));
        from = from + 1;
    }
    return drawn;
}

TEST_F(CliTest, ProgressLineOnStandardErrorsTerminalErasedBeforeMessagesAndAtTheEnd)
{
    if (!CanSlowSyncs())
        GTEST_SKIP() << "strace cannot hold the syncs here";
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    std::vector<std::string> arguments = {"extract", "six.bin"};
    for (int i = 1; i <= 6; ++i) {
        chain.emplace_back("b" + std::to_string(i), 0x1000);
        arguments.push_back("b" + std::to_string(i));
    }
    arguments.push_back("missing"); // told after the files are written, the line showing
    Write("six.bin", ImageBuilder::Chain(chain, 6 * 0x1000));
    const std::optional<TerminalResult> shown = RunCliOnTerminal(
        arguments, dir.Path(), TerminalRun::Error(40).Under(SlowSyncs));
    if (!shown)
        GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(shown->Status, 1);
    const std::vector<std::string> drawn = Drawings(shown->Terminal);
    ASSERT_FALSE(drawn.empty()) << shown->Terminal;
    for (const std::string& line : drawn) {
        EXPECT_TRUE(line.starts_with("extract: writing ")) << line;
        EXPECT_LE(Columns(line), 39u) << line;
    }
    EXPECT_NE(drawn.back().find("/6 files"), std::string::npos) << drawn.back();
    // The message comes after the line was erased, at the start of the line, and nothing follows it.
    const std::size_t message = shown->Terminal.find("quarnet-cli: no block named \"missing\"");
    ASSERT_NE(message, std::string::npos) << shown->Terminal;
    const std::string before = shown->Terminal.substr(0, message);
    ASSERT_TRUE(before.ends_with("\r")) << shown->Terminal;
    const std::size_t erase = before.rfind('\r', before.size() - 2);
    ASSERT_NE(erase, std::string::npos);
    EXPECT_EQ(before.substr(erase + 1, before.size() - erase - 2).find_first_not_of(' '), std::string::npos)
        << "the line was not blanked before the message";
    EXPECT_TRUE(shown->Terminal.ends_with("\n")) << shown->Terminal;
    EXPECT_EQ(shown->Terminal.find('\r', message), std::string::npos) << "drawn again after the message";

    // With standard error a pipe: the message alone, and standard output the same bytes.
    const std::optional<TerminalResult> piped =
        RunCliOnTerminal(arguments, dir.Path(), TerminalRun().Under(SlowSyncs));
    ASSERT_TRUE(piped);
    EXPECT_EQ(piped->Status, 1);
    EXPECT_EQ(piped->Out, shown->Out);
    EXPECT_EQ(piped->Terminal, "");
    EXPECT_EQ(piped->Err.find('\r'), std::string::npos) << piped->Err;
    EXPECT_TRUE(piped->Err.starts_with("quarnet-cli: no block named \"missing\"")) << piped->Err;
}

TEST_F(CliTest, ProgressLineErasedAtTheEndWithNothingLeft)
{
    if (!CanSlowSyncs())
        GTEST_SKIP() << "strace cannot hold the syncs here";
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    for (int i = 1; i <= 6; ++i)
        chain.emplace_back("b" + std::to_string(i), 0x1000);
    Write("six.bin", ImageBuilder::Chain(chain, 6 * 0x1000));
    const std::optional<TerminalResult> shown = RunCliOnTerminal(
        {"extract", "six.bin", "--all", "--numbered"}, dir.Path(), TerminalRun::Error().Under(SlowSyncs));
    if (!shown)
        GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(shown->Status, 0);
    ASSERT_FALSE(Drawings(shown->Terminal).empty()) << shown->Terminal;
    // The last thing on the terminal blanks the line and returns to its start.
    const std::string& terminal = shown->Terminal;
    ASSERT_TRUE(terminal.ends_with("\r"));
    const std::size_t erase = terminal.rfind('\r', terminal.size() - 2);
    ASSERT_NE(erase, std::string::npos);
    const std::string blank = terminal.substr(erase + 1, terminal.size() - erase - 2);
    EXPECT_FALSE(blank.empty());
    EXPECT_EQ(blank.find_first_not_of(' '), std::string::npos) << terminal;
    EXPECT_EQ(Lines(shown->Out).size(), 7u) << shown->Out; // and the empty block the walk ends at
    EXPECT_EQ(shown->Err, "");
}

} // namespace
