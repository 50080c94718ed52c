#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct ParseCase {
    const char* Label;
    Arguments Given;
    Command Run;
    bool Help = false;
    bool Json = false;
    bool All = false;
    std::optional<std::string> Directory;
    Arguments Operands;
};

void PrintTo(const ParseCase& parse, std::ostream* out) { *out << parse.Label; }

class CommandLineParses : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParses, Into)
{
    const ParseCase& expected = GetParam();
    const CommandLine line = ParseCommandLine(expected.Given);
    EXPECT_EQ(line.Run, expected.Run);
    EXPECT_EQ(line.Help, expected.Help);
    EXPECT_EQ(line.Json, expected.Json);
    EXPECT_EQ(line.All, expected.All);
    EXPECT_EQ(line.Directory, expected.Directory);
    EXPECT_EQ(line.Operands, expected.Operands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParses,
    testing::Values(
        ParseCase{"ProgramHelp", {"--help"}, Command::ProgramHelp, false, false, false, {}, {}},
        ParseCase{"ShortHelp", {"-h"}, Command::ProgramHelp, false, false, false, {}, {}},
        ParseCase{"Version", {"--version"}, Command::Version, false, false, false, {}, {}},
        ParseCase{"Info", {"info", "a.bin"}, Command::Info, false, false, false, {}, {"a.bin"}},
        ParseCase{"InfoJsonAfter", {"info", "a.bin", "--json"}, Command::Info, false, true, false, {}, {"a.bin"}},
        ParseCase{"InfoJsonBefore", {"info", "--json", "a.bin"}, Command::Info, false, true, false, {}, {"a.bin"}},
        ParseCase{"InfoHelpWithoutImage", {"info", "--help"}, Command::Info, true, false, false, {}, {}},
        ParseCase{"HelpOverUnknownOption", {"diff", "--frob", "-h"}, Command::Diff, true, false, false, {}, {}},
        ParseCase{"DashIsAnOperand", {"info", "-"}, Command::Info, false, false, false, {}, {"-"}},
        ParseCase{"ExtractNames", {"extract", "a.bin", "boot", "", "maincode"}, Command::Extract, false, false,
                  false, {}, {"a.bin", "boot", "", "maincode"}},
        ParseCase{"ExtractAllIntoDir", {"extract", "-C", "out", "a.bin", "--all"}, Command::Extract, false, false,
                  true, "out", {"a.bin"}},
        ParseCase{"ExtractDirJoined", {"extract", "a.bin", "-Cout", "x"}, Command::Extract, false, false, false,
                  "out", {"a.bin", "x"}},
        ParseCase{"ExtractOptionsEnd", {"extract", "a.bin", "--", "-x", "--all", "--help"}, Command::Extract, false,
                  false, false, {}, {"a.bin", "-x", "--all", "--help"}},
        ParseCase{"Diff", {"diff", "a.bin", "--json", "b.bin"}, Command::Diff, false, true, false, {},
                  {"a.bin", "b.bin"}}),
    [](const testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.Label); });

struct UsageCase {
    const char* Label;
    Arguments Given;
    std::string Message;
    std::string Hint;
};

void PrintTo(const UsageCase& usage, std::ostream* out) { *out << usage.Label; }

class CommandLineRefuses : public testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineRefuses, WithAMessageAndAHint)
{
    const UsageCase& expected = GetParam();
    try {
        ParseCommandLine(expected.Given);
        FAIL() << "no usage error";
    } catch (const UsageError& error) {
        EXPECT_EQ(error.what(), expected.Message);
        EXPECT_EQ(error.HelpHint(), expected.Hint);
    }
}

const std::string ProgramHint = "Try 'quarnet-cli --help'.";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    testing::Values(
        UsageCase{"Nothing", {}, "missing command", ProgramHint},
        UsageCase{"UnknownCommand", {"list", "a.bin"}, "unknown command 'list'", ProgramHint},
        UsageCase{"UnknownProgramOption", {"--json"}, "unknown option '--json'", ProgramHint},
        UsageCase{"VersionWithOperand", {"--version", "x"}, "'--version' takes no operands", ProgramHint},
        UsageCase{"InfoWithoutImage", {"info"}, "missing IMAGE", "Try 'quarnet-cli info --help'."},
        UsageCase{"InfoTwoImages", {"info", "a", "b"}, "too many operands: info takes one IMAGE",
                  "Try 'quarnet-cli info --help'."},
        UsageCase{"InfoAll", {"info", "a", "--all"}, "unknown option '--all'", "Try 'quarnet-cli info --help'."},
        UsageCase{"ExtractJson", {"extract", "a", "x", "--json"}, "unknown option '--json'",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractNothingNamed", {"extract", "a"}, "name the blocks to extract, or give --all",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractNamesAndAll", {"extract", "a", "x", "--all"}, "give block names or --all, not both",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractDirMissing", {"extract", "a", "x", "-C"}, "option '-C' needs a directory",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"DiffOneImage", {"diff", "a"}, "missing image B", "Try 'quarnet-cli diff --help'."},
        UsageCase{"DiffThreeImages", {"diff", "a", "b", "c"}, "too many operands: diff takes two images",
                  "Try 'quarnet-cli diff --help'."},
        UsageCase{"ControlBytesShown", {"info", "a", "-\x1b[2J"}, "unknown option '-\\x1B[2J'",
                  "Try 'quarnet-cli info --help'."}),
    [](const testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.Label); });

} // namespace
