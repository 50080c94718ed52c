/*
 * Checks ParseCommandLine against two tables of argument lists, one it must accept and one it must
 * refuse. An accepted line goes through Describe, which reads the concrete command object, or the
 * text when there is no command, into a flat Parsed that is compared field by field. A refused
 * line must throw a UsageError whose message holds a given part and whose hint matches in full.
 * The commands are only parsed and inspected here, so the image names in the tables need no files
 * behind them.
 */
#include "cli/CommandLine.h"
#include "cli/DiffCommand.h"
#include "cli/ExtractCommand.h"
#include "cli/InfoCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

using Arguments = std::vector<std::string>;

// What a parsed line asks for, the same for every command.
struct Parsed {
    std::string Run; // the command's name; "help" or "version" for a text to show
    // Stays false for extract, because Describe reads no such field from that command.
    bool Json = false;
    bool All = false;
    // Empty when no directory was given, which the comparison keeps apart from a directory named
    // by an empty string.
    std::optional<std::string> Directory;
    // In command order: the images for info, the image and then the block names for extract, A and
    // then B for diff.
    Arguments Operands;
};

// Flattens the result so that one test body can compare every command. A command type without a
// branch here would still report its name, but its options and operands would stay at their
// defaults and go unseen.
Parsed Describe(const CommandLine& line)
{
    // Without a command the text decides: one starting with "Usage: " counts as a help, any other
    // as the version.
    Parsed parsed{line.Command ? line.Command->Name() : line.Text.starts_with("Usage: ") ? "help" : "version", false,
                  false, std::nullopt, {}};
    // The cast of a null pointer gives null, so a line without a command passes through all three
    // branches and keeps the defaults.
    if (const auto* info = dynamic_cast<const InfoCommand*>(line.Command.get())) {
        parsed.Json = info->Json;
        parsed.Operands = info->ImageFiles;
    } else if (const auto* extract = dynamic_cast<const ExtractCommand*>(line.Command.get())) {
        parsed.All = extract->All;
        parsed.Directory = extract->Directory;
        parsed.Operands = {extract->ImageFile};
        // Names are appended as they came, empty ones included: extract a.bin boot "" maincode
        // gives four operands.
        parsed.Operands.insert(parsed.Operands.end(), extract->Names.begin(), extract->Names.end());
    } else if (const auto* diff = dynamic_cast<const DiffCommand*>(line.Command.get())) {
        parsed.Json = diff->Json;
        parsed.Operands = {diff->A, diff->B};
    }
    return parsed;
}

// A text to show: a help or the version.
Parsed Shows(std::string what)
{
    return {std::move(what), false, false, std::nullopt, {}};
}

// One accepted line. An empty Usage means that the help's first line is not checked, as for the
// rows that yield a command or the version.
struct ParseCase {
    const char* Label;
    Arguments Given;
    Parsed Expected;
    // For a help: its first line.
    std::string Usage = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ParseCase& parse, std::ostream* out) { *out << parse.Label; }

class CommandLineParses : public testing::TestWithParam<ParseCase> {};

// An exception from ParseCommandLine fails the row, and since the checks are EXPECTs, one failure
// reports all the fields that differ.
TEST_P(CommandLineParses, Into)
{
    const ParseCase& expected = GetParam();
    const CommandLine line = ParseCommandLine(expected.Given);
    const Parsed parsed = Describe(line);
    EXPECT_EQ(parsed.Run, expected.Expected.Run);
    EXPECT_EQ(parsed.Json, expected.Expected.Json);
    EXPECT_EQ(parsed.All, expected.Expected.All);
    EXPECT_EQ(parsed.Directory, expected.Expected.Directory);
    EXPECT_EQ(parsed.Operands, expected.Expected.Operands);
    if (!expected.Usage.empty()) {
        // A text without a line break is compared whole, because find then gives npos and substr
        // runs to the end.
        EXPECT_EQ(line.Text.substr(0, line.Text.find('\n')), expected.Usage);
    }
}

// The labels become test names, so they must be unique and hold only letters, digits and
// underscores. In an expected value the third brace pair, {}, means no directory. Some rows fix
// precedence: -h wins over the unknown --frob before it, yet after "--" even --help is a plain
// name. In "-Cout" the directory is joined to its option, so the following x stays a block name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParses,
    testing::Values(
        ParseCase{"ProgramHelp", {"--help"}, Shows("help"), "Usage: quarnet-cli COMMAND ..."},
        ParseCase{"ShortHelp", {"-h"}, Shows("help"), "Usage: quarnet-cli COMMAND ..."},
        ParseCase{"Version", {"--version"}, Shows("version")},
        ParseCase{"Info", {"info", "a.bin"}, {"info", false, false, {}, {"a.bin"}}},
        ParseCase{"InfoJsonAfter", {"info", "a.bin", "--json"}, {"info", true, false, {}, {"a.bin"}}},
        ParseCase{"InfoJsonBefore", {"info", "--json", "a.bin"}, {"info", true, false, {}, {"a.bin"}}},
        ParseCase{"InfoHelpWithoutImage", {"info", "--help"}, Shows("help"), "Usage: quarnet-cli info IMAGE... [--content] [--json | --jsonl]"},
        ParseCase{"HelpOverUnknownOption", {"diff", "--frob", "-h"}, Shows("help"), "Usage: quarnet-cli diff A B [--json] [--max-hashed SIZE] [--human]"},
        ParseCase{"DashIsAnOperand", {"info", "-"}, {"info", false, false, {}, {"-"}}},
        ParseCase{"InfoImages", {"info", "a", "--json", "b"}, {"info", true, false, {}, {"a", "b"}}},
        ParseCase{"ExtractNames", {"extract", "a.bin", "boot", "", "maincode"},
                  {"extract", false, false, {}, {"a.bin", "boot", "", "maincode"}}},
        ParseCase{"ExtractAllIntoDir", {"extract", "-C", "out", "a.bin", "--all"},
                  {"extract", false, true, "out", {"a.bin"}}},
        ParseCase{"ExtractDirJoined", {"extract", "a.bin", "-Cout", "x"}, {"extract", false, false, "out", {"a.bin", "x"}}},
        ParseCase{"ExtractOptionsEnd", {"extract", "a.bin", "--", "-x", "--all", "--help"},
                  {"extract", false, false, {}, {"a.bin", "-x", "--all", "--help"}}},
        // Words the parser could take for something else are names like any other.
        ParseCase{"ExtractCommandWordsAsNames", {"extract", "a.bin", "info", "++", "extract"},
                  {"extract", false, false, {}, {"a.bin", "info", "++", "extract"}}},
        ParseCase{"Diff", {"diff", "a.bin", "--json", "b.bin"}, {"diff", true, false, {}, {"a.bin", "b.bin"}}}),
    [](const testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.Label); });

// One refused line. MessageHolds is searched for inside the message, so the rest of the wording
// may change freely, while Hint must be equal as a whole.
struct UsageCase {
    const char* Label;
    Arguments Given;
    std::string MessageHolds; // a part of the message that tells what is wrong
    std::string Hint;
};

void PrintTo(const UsageCase& usage, std::ostream* out) { *out << usage.Label; }

class CommandLineRefuses : public testing::TestWithParam<UsageCase> {};

// Only a UsageError satisfies the test. An exception of another type leaves the body and
// GoogleTest reports it as a failure.
TEST_P(CommandLineRefuses, WithAMessageAndAHint)
{
    const UsageCase& expected = GetParam();
    try {
        ParseCommandLine(expected.Given);
        // Reached only when the parser accepted the line; FAIL records the failure and returns
        // from the test.
        FAIL() << "no usage error";
    } catch (const UsageError& error) {
        // The full message is streamed so that a failed search shows what was really said.
        EXPECT_NE(std::string(error.what()).find(expected.MessageHolds), std::string::npos) << error.what();
        EXPECT_EQ(error.HelpHint(), expected.Hint);
    }
}

// The hint for errors met before a command is recognised, such as a missing or unknown command or
// a bad program option. Once the command is known, the expected hint names it, as in "Try
// 'quarnet-cli info --help'."
const std::string ProgramHint = "Try 'quarnet-cli --help'.";

// The mistyped commands must bring a suggestion: "inof" gives 'info' and "DIFF" gives 'diff'. The
// row for "list" checks only the start of the message, so it passes with or without one. In the
// last row the argument holds the real byte 0x1B, and the message must show it as the four visible
// characters \x1B.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    testing::Values(
        UsageCase{"Nothing", {}, "missing command", ProgramHint},
        UsageCase{"UnknownCommand", {"list", "a.bin"}, "unknown command 'list'", ProgramHint},
        UsageCase{"MistypedCommand", {"inof", "a.bin"}, "unknown command 'inof'; did you mean 'info'?", ProgramHint},
        UsageCase{"CommandInCapitals", {"DIFF", "a", "b"}, "unknown command 'DIFF'; did you mean 'diff'?", ProgramHint},
        UsageCase{"CommandOneLetterShort", {"extrat", "a"}, "did you mean 'extract'?", ProgramHint},
        UsageCase{"InfoNamesAndJson", {"info", "a", "--names", "--json"}, "--names", "Try 'quarnet-cli info --help'."},
        UsageCase{"InfoNamesAndContent", {"info", "a", "--content", "--names"}, "--names", "Try 'quarnet-cli info --help'."},
        UsageCase{"UnknownProgramOption", {"--json"}, "--json", ProgramHint},
        UsageCase{"VersionWithOperand", {"--version", "x"}, "x", ProgramHint},
        UsageCase{"InfoWithoutImage", {"info"}, "IMAGE", "Try 'quarnet-cli info --help'."},
        UsageCase{"InfoNamesOfTwoImages", {"info", "a", "b", "--names"}, "--names takes one IMAGE", "Try 'quarnet-cli info --help'."},
        UsageCase{"InfoAll", {"info", "a", "--all"}, "--all", "Try 'quarnet-cli info --help'."},
        UsageCase{"ExtractJson", {"extract", "a", "x", "--json"}, "--json", "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractNothingNamed", {"extract", "a"}, "name the blocks to extract, give --number N, or give --all",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractNamesAndAll", {"extract", "a", "x", "--all"}, "give block names or numbers, or --all, not both",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractTrimWithoutPayload", {"extract", "a", "x", "--trim"}, "--trim trims the payload: give --payload too",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractUnpackWithoutPayload", {"extract", "a", "x", "--unpack"},
                  "--unpack unpacks the payload: give --payload too", "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractExtAutoWithoutPayload", {"extract", "a", "x", "--ext", "auto"},
                  "--ext auto names payloads by their content: give --payload too", "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractExtOther", {"extract", "a", "x", "--payload", "--ext", "png"}, "--ext",
                  "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractStdoutAll", {"extract", "a", "--all", "--stdout"},
                  "--stdout writes one block: name exactly one (or give one --number), without --all", "Try 'quarnet-cli extract --help'."},
        UsageCase{"ExtractDirMissing", {"extract", "a", "x", "-C"}, "-C", "Try 'quarnet-cli extract --help'."},
        UsageCase{"DiffOneImage", {"diff", "a"}, "B", "Try 'quarnet-cli diff --help'."},
        UsageCase{"DiffThreeImages", {"diff", "a", "b", "c"}, "c", "Try 'quarnet-cli diff --help'."},
        UsageCase{"ControlBytesShown", {"info", "a", "-\x1b[2J"}, "-\\x1B[2J", "Try 'quarnet-cli info --help'."}),
    [](const testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.Label); });

} // namespace
