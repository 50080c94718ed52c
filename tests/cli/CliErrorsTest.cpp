/*
 * Tests how the program ends when it cannot do its work, and the help and version output that must
 * succeed. Most tests are tables of Case run by a parameterised fixture: the command line goes to
 * Run, and status, standard output and standard error are checked separately. Trouble with a file
 * gives status 1, or 2 from diff; a wrong command line gives 2 and a hint; help and version give 0
 * and, for help, an empty standard error.
 */
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// One row of a table, shared by three fixtures. Expected is the hint line for CliUsage and the
// first line of output for CliHelp; CliMissingFile leaves it empty, because its message contains
// the temporary folder's path, known only at run time.
struct Case {
    const char* Label;
    Arguments Given;
    std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// failures then show the label instead of a dump of the struct.
void PrintTo(const Case& given, std::ostream* out) { *out << given.Label; }

// The label becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores.
std::string CaseLabel(const testing::TestParamInfo<Case>& param) { return param.param.Label; }

class CliMissingFile : public CliTest, public testing::WithParamInterface<Case> {};

// A file that cannot be read ends a command with status 1, and diff, whose 1 means
// "different", with 2, as cmp and diff end on trouble.
TEST_P(CliMissingFile, FailsWithTheWindowsErrorText)
{
    // The image exists so that missing.bin is the only cause of failure; for diff, the other
    // operand can be read.
    Write("image.bin", PatternedChain({{"boot", 0x100}}, 0x1000));

    const CliResult result = Run(GetParam().Given);

    EXPECT_EQ(result.Status, GetParam().Given.at(0) == "diff" ? 2 : 1);
    EXPECT_EQ(result.Out, "");
    // The full path is expected even for "./missing.bin" with -C "/": the "./" is dropped, and -C
    // does not change where the input is looked for.
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot open file \"" + dir.File("missing.bin") + "\". No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, CliMissingFile,
                         testing::Values(Case{"Info", {"info", "missing.bin"}, ""},
                                         Case{"InfoJson", {"info", "--json", "missing.bin"}, ""},
                                         Case{"Extract", {"extract", "missing.bin", "boot"}, ""},
                                         Case{"ExtractIntoAnotherDir", {"extract", "./missing.bin", "--all", "-C", "/"}, ""},
                                         Case{"DiffA", {"diff", "missing.bin", "image.bin"}, ""},
                                         Case{"DiffB", {"diff", "image.bin", "missing.bin", "--json"}, ""}),
                         CaseLabel);

TEST_F(CliTest, AFolderIsNoImage)
{
    // The path exists, so this takes another route than a missing file: on Linux a folder can be
    // opened for reading and fails only when read. The message must still be the one for opening.
    std::filesystem::create_directory(dir.Path() / "folder.bin");
    const CliResult result = Run({"info", "folder.bin"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot open file \"" + dir.File("folder.bin") + "\". Is a directory\n");
}

class CliUsage : public CliTest, public testing::WithParamInterface<Case> {};

TEST_P(CliUsage, EndsWithStatus2AndAHint)
{
    // With a valid image in place, the cases that name it fail for their arguments and not for a
    // file that cannot be opened.
    Write("image.bin", PatternedChain({{"boot", 0x100}}, 0x1000));

    const CliResult result = Run(GetParam().Given);

    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    const std::vector<std::string> lines = Lines(result.Err);
    // ASSERT stops the test here when the count is wrong, before lines[0] and lines[1] are
    // indexed.
    ASSERT_EQ(lines.size(), 2U) << result.Err;
    // rfind with position 0 can match only at the very start, so this is a prefix test; the
    // wording after the prefix is left open.
    EXPECT_EQ(lines[0].rfind("quarnet-cli: ", 0), 0U) << lines[0];
    EXPECT_EQ(lines[1], GetParam().Expected);
    // The extract cases must fail before writing anything, so the image is still alone in the
    // folder.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));
}

// Expected where the first argument is not a command, even if one follows, as in "--version info".
// Once a command is recognised, the hint names that command's help instead.
const std::string ProgramHint = "Try 'quarnet-cli --help'.";

INSTANTIATE_TEST_SUITE_P(
    Lines, CliUsage,
    testing::Values(Case{"NoCommand", {}, ProgramHint}, Case{"ImageForCommand", {"image.bin"}, ProgramHint},
                    Case{"UnknownOption", {"--frob"}, ProgramHint},
                    Case{"VersionWithOperand", {"--version", "info"}, ProgramHint},
                    Case{"InfoWithoutImage", {"info"}, "Try 'quarnet-cli info --help'."},
                    Case{"InfoNamesOfTwoImages", {"info", "image.bin", "image.bin", "--names"}, "Try 'quarnet-cli info --help'."},
                    Case{"ExtractNoNames", {"extract", "image.bin"}, "Try 'quarnet-cli extract --help'."},
                    Case{"ExtractNamesAndAll", {"extract", "image.bin", "boot", "--all"},
                         "Try 'quarnet-cli extract --help'."},
                    Case{"ExtractDirMissing", {"extract", "image.bin", "boot", "-C"},
                         "Try 'quarnet-cli extract --help'."},
                    Case{"ExtractDashNameWithoutEnd", {"extract", "image.bin", "-boot"},
                         "Try 'quarnet-cli extract --help'."},
                    Case{"DiffOneImage", {"diff", "image.bin"}, "Try 'quarnet-cli diff --help'."},
                    Case{"DiffAll", {"diff", "image.bin", "image.bin", "--all"}, "Try 'quarnet-cli diff --help'."}),
    CaseLabel);

class CliHelp : public CliTest, public testing::WithParamInterface<Case> {};

// No image is written here: help has to win before operands are checked. "extract x.bin -h" names
// a file that does not exist and no block, and "diff --help --frob" has an unknown option, yet
// both end with 0.
TEST_P(CliHelp, GoesToStandardOutput)
{
    const CliResult result = Run(GetParam().Given);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(Lines(result.Out).at(0), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliHelp,
    testing::Values(Case{"Program", {"--help"}, "Usage: quarnet-cli COMMAND ..."},
                    Case{"ProgramShort", {"-h"}, "Usage: quarnet-cli COMMAND ..."},
                    Case{"Info", {"info", "--help"}, "Usage: quarnet-cli info IMAGE... [--content] [--json | --jsonl]"},
                    Case{"Extract", {"extract", "x.bin", "-h"}, "Usage: quarnet-cli extract IMAGE (NAME... | --number N... | --all) [-C DIR] [--numbered] [--payload [--trim] [--unpack] [--ext auto]] [--stdout] [--max-bytes SIZE] [--max-files N] [--human]"},
                    Case{"DiffBeforeAnUnknownOption", {"diff", "--help", "--frob"},
                         "Usage: quarnet-cli diff A B [--json] [--max-hashed SIZE] [--human]"}),
    CaseLabel);

TEST_F(CliTest, VersionIsTheProjects)
{
    const CliResult result = Run({"--version"});
    EXPECT_EQ(result.Status, 0);
    // The version comes from the QUARNET_VERSION macro, so a new version needs no change here.
    EXPECT_EQ(result.Out, std::string("quarnet-cli ") + QUARNET_VERSION + "\n");
}

TEST_F(CliTest, AnOutputThatCannotBeWrittenIsAFailure)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}}, 0x1000));

    // On Linux, writes to /dev/full fail with "No space left on device". Output this short may sit
    // in a buffer until the end, so the program must also check the final flush, or it would
    // report success with its output lost.
    const CliResult result = RunCli({"info", "image.bin"}, dir.Path(), "/dev/full");

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot write standard output. No space left on device\n");
}

} // namespace
