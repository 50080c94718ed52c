#include "CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST_F(CliTest, ExtractWritesTheNamedBlocksAndTellsEachFile)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x300}, {"fs", 0x200}}, 0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "maincode", "boot"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, "wrote boot.bin (256 bytes)\nwrote maincode.bin (768 bytes)\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin", "maincode.bin"}));
    EXPECT_EQ(ReadFile(dir.File("boot.bin")), ExtractOf(image.Bytes(), 0, 0x100));
    EXPECT_EQ(ReadFile(dir.File("maincode.bin")), ExtractOf(image.Bytes(), 0x100, 0x300));
}

TEST_F(CliTest, ExtractOfANameThatOccursTwiceLeavesTheLaterBlockInTheFile)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}, {"maincode", 0x300}}, 0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "maincode"});

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "wrote maincode.bin (512 bytes)\nwrote maincode.bin (768 bytes)\n");
    EXPECT_EQ(ReadFile(dir.File("maincode.bin")), ExtractOf(image.Bytes(), 0x300, 0x300));
}

TEST_F(CliTest, ExtractAllWritesEveryVisitedBlockIncludingTheOnePastTheEnd)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}, {"", 0x80}}, 0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "--all", "image.bin"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(Lines(result.Out), (std::vector<std::string>{"wrote boot.bin (256 bytes)",
                                                           "wrote maincode.bin (512 bytes)", "wrote .bin (128 bytes)",
                                                           "wrote tail.bin (3200 bytes)"}));
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin", "maincode.bin", ".bin", "tail.bin"}));
    EXPECT_EQ(ReadFile(dir.File(".bin")), ExtractOf(image.Bytes(), 0x300, 0x80));
    EXPECT_EQ(ReadFile(dir.File("tail.bin")), ExtractOf(image.Bytes(), 0x380, 0x1F0000));
}

TEST_F(CliTest, ExtractIntoADirectoryReadsTheImageByItsNameFromHere)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}}, 0x1000);
    Write("image.bin", image);
    fs::create_directory(dir.Path() / "out");

    const CliResult result = Run({"extract", "image.bin", "-C", "out", "maincode"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "out"}));
    EXPECT_EQ(FilesIn(dir.Path() / "out"), (std::set<std::string>{"maincode.bin"}));
    EXPECT_EQ(ReadFile(dir.File("out/maincode.bin")), ExtractOf(image.Bytes(), 0x100, 0x200));
}

TEST_F(CliTest, ExtractWritesNamesWithOddBytesAsTheyAre)
{
    const std::string odd("a\x01\x7F\xE9\xFF \"'*?", 10);
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {odd, 0x100}, {"-x", 0x100}}, 0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", odd, "--", "-x"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", odd + ".bin", "-x.bin"}));
    EXPECT_EQ(ReadFile(dir.File(odd + ".bin")), ExtractOf(image.Bytes(), 0x100, 0x100));
    EXPECT_EQ(result.Out, "wrote a\\x01\\x7F\\xE9\\xFF \"'*?.bin (256 bytes)\nwrote -x.bin (256 bytes)\n");
}

TEST_F(CliTest, ExtractRefusesNamesThatWouldBePathsAndGoesOn)
{
    const ImageBuilder image =
        PatternedChain({{"boot", 0x100}, {"../up", 0x100}, {"c:d", 0x100}, {"e\\f", 0x100}, {"ok", 0x100}}, 0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "../up", "c:d", "e\\f", "ok"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote ok.bin (256 bytes)\n");
    EXPECT_EQ(Lines(result.Err),
              (std::vector<std::string>{
                  "quarnet-cli: refused the block \"../up\" at 0x00000100: a name holding \\, / or : cannot be a file name",
                  "quarnet-cli: refused the block \"c:d\" at 0x00000200: a name holding \\, / or : cannot be a file name",
                  "quarnet-cli: refused the block \"e\\\\f\" at 0x00000300: a name holding \\, / or : cannot be a file name"}));
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "ok.bin"}));
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "up.bin"));
}

TEST_F(CliTest, ExtractReportsANameThatMatchesNothingAfterWritingTheOthers)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}, {"maincode", 0x200}}, 0x1000));

    const CliResult result = Run({"extract", "image.bin", "nothere", "maincode", "MAINCODE"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote maincode.bin (512 bytes)\n");
    EXPECT_EQ(result.Err, "quarnet-cli: no block named \"MAINCODE\" in " + dir.File("image.bin") +
                              "\nquarnet-cli: no block named \"nothere\" in " + dir.File("image.bin") + "\n");
}

TEST_F(CliTest, ExtractWritesNothingFromAFileThatIsNotAnImage)
{
    ImageBuilder image = PatternedChain({{"boot", 0x100}}, 0x1000);
    image.PutText(32, "SMX");
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "--all"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "quarnet-cli: " + dir.File("image.bin") +
                              " is not a recognised image (bytes 32 to 34 do not hold \"SMT\"); nothing is extracted\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));
}

TEST_F(CliTest, ExtractNeverWritesOverTheImage)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}}, 0x1000);
    Write("maincode.bin", image);

    const CliResult result = Run({"extract", "maincode.bin", "--all"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote boot.bin (256 bytes)\n");
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot create file \"" + dir.File("maincode.bin") +
                              "\". The file is the image being read\n");
    EXPECT_EQ(ReadFile(dir.File("maincode.bin")), image.Bytes());
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"maincode.bin", "boot.bin"})); // the walk stopped
}

TEST_F(CliTest, ExtractStopsAtAnOutputThatCannotBeCreatedAndKeepsWhatItWrote)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}, {"maincode", 0x200}, {"fs", 0x100}}, 0x1000));
    fs::create_directory(dir.Path() / "maincode.bin");

    const CliResult result = Run({"extract", "image.bin", "--all"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote boot.bin (256 bytes)\n");
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot create file \"" + dir.File("maincode.bin") + "\". Is a directory\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin", "maincode.bin"}));
}

TEST_F(CliTest, ExtractIntoAMissingDirectoryFails)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}}, 0x1000));

    const CliResult result = Run({"extract", "image.bin", "boot", "-C", "nowhere"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err,
              "quarnet-cli: Cannot change to directory \"" + dir.File("nowhere") + "\". No such file or directory\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));
}

} // namespace
