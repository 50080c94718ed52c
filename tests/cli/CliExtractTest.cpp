/*
 * Runs the tool's extract command on images built in memory and checks the exit status, both
 * output streams and the files left behind. Each test writes its image into the fixture's folder,
 * runs the tool there and compares written files with ExtractOf, which takes the expected bytes
 * from the builder by offset and length. Those offsets are the sums of the spans before a block,
 * and the chain ends in a block named "tail" that the tests do not list, so changing one span
 * shifts later offsets, sizes and messages. Status 0 allows notices on standard error, 1 means
 * something asked for was not written, and 2 answers arguments that cannot be used.
 */
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST_F(CliTest, ExtractWritesTheNamedBlocksAndTellsEachFile)
{
    // The blocks start at 0, 0x100 and 0x400; the rest of the 0x1000 bytes belongs to "tail". "fs"
    // is there to show that a block nobody named is not written.
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x300}, {"fs", 0x200}}, 0x1000);
    Write("image.bin", image);

    // The names are given against chain order on purpose: the files are still told as boot, then
    // maincode, because the order of the chain decides and not that of the arguments.
    const CliResult result = Run({"extract", "image.bin", "maincode", "boot"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, "wrote boot.bin (256 bytes)\nwrote maincode.bin (768 bytes)\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin", "maincode.bin"}));
    EXPECT_EQ(ReadFile(dir.File("boot.bin")), ExtractOf(image.Bytes(), 0, 0x100));
    EXPECT_EQ(ReadFile(dir.File("maincode.bin")), ExtractOf(image.Bytes(), 0x100, 0x300));
}

// --number N takes the block of that chain number (the # of info), whatever its name, also
// one of a repeated name, alongside names; one past the chain is told as an unknown name is.
TEST_F(CliTest, ExtractNumberTakesTheBlocksOfThoseChainNumbers)
{
    // Four listed blocks and the tail make five, which is where "blocks 1 to 5" below comes from.
    // The two "maincode" blocks start at 0x100 and 0x300, so the bytes read back show which of
    // them a number picked.
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}, {"maincode", 0x300}, {"fs", 0x100}}, 0x1000);
    Write("image.bin", image);

    // A name and a number select together. The prefix from --numbered is the place in the chain
    // and not a count of the files written: "fs" becomes 04 although it is the second file.
    const CliResult chosen = Run({"extract", "image.bin", "--number", "2", "fs", "--numbered"});
    EXPECT_EQ(chosen.Status, 0) << chosen.Err;
    EXPECT_EQ(chosen.Out, "wrote 02-maincode.bin (512 bytes)\nwrote 04-fs.bin (256 bytes)\n");
    EXPECT_EQ(ReadFile(dir.File("02-maincode.bin")), ExtractOf(image.Bytes(), 0x100, 0x200));

    // Number 3 reaches the later "maincode" alone. With --stdout the output must be the block's
    // bytes and nothing else, so a "wrote" line here would corrupt what a pipe receives.
    const CliResult piped = Run({"extract", "image.bin", "--number", "3", "--stdout"});
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    const std::vector<std::uint8_t> third = ExtractOf(image.Bytes(), 0x300, 0x300);
    EXPECT_EQ(piped.Out, std::string(third.begin(), third.end()));

    // Number 9 does not stop block 1 from being written; it only turns the status into 1.
    const CliResult past = Run({"extract", "image.bin", "--number", "1", "--number", "9"});
    EXPECT_EQ(past.Status, 1);
    EXPECT_EQ(past.Out, "wrote boot.bin (256 bytes)\n");
    EXPECT_EQ(past.Err, "quarnet-cli: no block 9 in " + dir.File("image.bin") + ": its chain holds blocks 1 to 5\n");
    // Chain numbers start at 1, so 0 can match no image, and --number contradicts --all. Both end
    // with status 2, unlike the status 1 of a number that is merely past this chain.
    EXPECT_EQ(Run({"extract", "image.bin", "--number", "0"}).Status, 2);
    EXPECT_EQ(Run({"extract", "image.bin", "--number", "1", "--all"}).Status, 2);
}

TEST_F(CliTest, ExtractOfANameThatOccursTwiceWritesOnlyTheLaterBlockAndSaysSo)
{
    // The sizes of the two "maincode" blocks differ, 512 and 768 bytes, so the size told already
    // shows which one was kept.
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}, {"maincode", 0x300}}, 0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "maincode"});

    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "wrote maincode.bin (768 bytes)\n");
    // Replacing an earlier block is a notice and not a failure: it goes to standard error while
    // the status stays 0.
    EXPECT_EQ(result.Err, "quarnet-cli: maincode.bin holds block 3 \"maincode\", which replaces block 2 "
                          "(--numbered keeps each)\n");
    // The later block starts at 0x100 + 0x200 = 0x300.
    EXPECT_EQ(ReadFile(dir.File("maincode.bin")), ExtractOf(image.Bytes(), 0x300, 0x300));
}

// 2,031,575 headers whose extracts add up to 2.1 TB. Without numbering, each of the 16
// names is written once, from its last block, leaving the files that writing every block
// in chain order would leave.
TEST_F(CliTest, ExtractAllOfTheWorstCaseWritesEachNameOnce)
{
    const ImageBuilder image = ImageBuilder::WorstCase();
    Write("worst.bin", image);

    // The same image with --numbered passes the default limit of 1,073,741,824 bytes. Here only
    // the 16 files count: fifteen of 65,553 to 65,567 bytes and one of 2,097,126, together
    // 3,080,526 bytes, so no limit option is needed.
    const CliResult result = Run({"extract", "worst.bin", "--all"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    ASSERT_EQ(Lines(result.Out).size(), 16U);
    std::set<std::string> expected{"worst.bin"};
    for (std::uint32_t length = 1; length <= 16; ++length) {
        const std::string file = std::string(length, '\xFF') + ".bin";
        // Names of 1 to 15 bytes 0xFF are found near 0x1F0000, at 0x1F0000 - 16 - length: length 1
        // gives 0x1EFFEF and length 15 gives 0x1EFFE1. Every lower position has the full 16 bytes,
        // down to the walk's end at 26, which is why length 16 is a case of its own.
        expected.insert(file);
        // The last block of a name is its lowest: the walk steps one byte back each time.
        const std::uint32_t last = length == 16 ? 26 : 0x1F0000 - 16 - length;
        // The length 0xFFFFFFFF stands for "to the end of the image": for the name of one byte
        // that is 0x200000 - 0x1EFFEF = 65,553 bytes.
        EXPECT_EQ(ReadFile(dir.File(file)), ExtractOf(image.Bytes(), last, 0xFFFFFFFF)) << length;
    }
    EXPECT_EQ(FilesIn(dir.Path()), expected);
}

TEST_F(CliTest, ExtractNumberedGivesEveryBlockAFileOfItsOwn)
{
    // The blocks start at 0, 0x100, 0x180, 0x210, 0x250, 0x290, 0x2D0, 0x310, 0x350, 0x390 and the
    // tail at 0x3D0. Three share the name "logo", one has no name and one has a name that cannot
    // be a file's.
    const ImageBuilder image = PatternedChain(
        {{"boot", 0x100}, {"logo", 0x80}, {"logo", 0x90}, {"", 0x40}, {"a/b", 0x40}, {"fs", 0x40}, {"logo", 0x40},
         {"x", 0x40}, {"y", 0x40}, {"z", 0x40}},
        0x1000);
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "--all", "--numbered"});

    // One refused block is enough for status 1, even though the other ten are written.
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: refused the block \"a/b\" at 0x00000250: a name holding \\, / or : "
                          "cannot be a file name\n");
    // The refused "a/b" keeps its number, so the files go from 04 to 06. The empty name leaves
    // "04-.bin", and the tail, eleventh in the chain, is written too.
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::set<std::string>{"image.bin", "01-boot.bin", "02-logo.bin", "03-logo.bin", "04-.bin", "06-fs.bin",
                                     "07-logo.bin", "08-x.bin", "09-y.bin", "10-z.bin", "11-tail.bin"}));
    EXPECT_EQ(ReadFile(dir.File("02-logo.bin")), ExtractOf(image.Bytes(), 0x100, 0x80));
    EXPECT_EQ(ReadFile(dir.File("03-logo.bin")), ExtractOf(image.Bytes(), 0x180, 0x90));
    EXPECT_EQ(ReadFile(dir.File("07-logo.bin")), ExtractOf(image.Bytes(), 0x2D0, 0x40));
    // Index 2 is the third block's line, as the first three are all written; 0x90 is 144 bytes.
    EXPECT_EQ(Lines(result.Out)[2], "wrote 03-logo.bin (144 bytes)");
}

TEST_F(CliTest, ExtractAllWritesEveryVisitedBlockIncludingTheOnePastTheEnd)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}, {"", 0x80}}, 0x1000);
    Write("image.bin", image);

    // The option stands before the image here, so the image is not simply taken from the first
    // argument.
    const CliResult result = Run({"extract", "--all", "image.bin"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    // The tail runs from 0x100 + 0x200 + 0x80 = 0x380 to the end at 0x1000, which is 3,200 bytes.
    // The block without a name becomes ".bin".
    EXPECT_EQ(Lines(result.Out), (std::vector<std::string>{"wrote boot.bin (256 bytes)",
                                                           "wrote maincode.bin (512 bytes)", "wrote .bin (128 bytes)",
                                                           "wrote tail.bin (3200 bytes)"}));
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin", "maincode.bin", ".bin", "tail.bin"}));
    EXPECT_EQ(ReadFile(dir.File(".bin")), ExtractOf(image.Bytes(), 0x300, 0x80));
    // The length passed is larger than the image, so the expected bytes end where the image does.
    EXPECT_EQ(ReadFile(dir.File("tail.bin")), ExtractOf(image.Bytes(), 0x380, 0x1F0000));
}

// A block of span 0 is written as Save Block writes it, empty, though the walk steps past it
// by its length: standard error says so, for a file, a payload and standard output alike,
// and says nothing of a block whose span is its step.
TEST_F(CliTest, ExtractSaysWhenABlocksSpanIsShorterThanItsStep)
{
    ImageBuilder image = PatternedChain({{"boot", 0x100}, {"zero", 0x500}, {"fs", 0x200}}, 0x1000);
    // Only the span, a big-endian word 8 bytes into the header, is cleared. The length stays, so
    // the walk still reaches "fs" at 0x600.
    image.PutBE32(0x100 + 8, 0); // "zero": span 0, length 0x500
    Write("image.bin", image);
    const std::string notice = "block \"zero\" at 0x00000100 has a span of 0, and a block is written up to its span, as "
                               "Save Block writes it: {}; the chain steps past it by its length, 1,280 bytes (unpack writes its payload up to the next header)\n";
    // Puts the given words in place of the two characters "{}", since only that part of the notice
    // differs between a file and standard output.
    const auto said = [&](const std::string& what) { return notice.substr(0, notice.find("{}")) + what + notice.substr(notice.find("{}") + 2); };

    const CliResult block = Run({"extract", "image.bin", "zero", "fs"});
    EXPECT_EQ(block.Status, 0) << block.Err;
    EXPECT_EQ(block.Out, "wrote zero.bin (0 bytes)\nwrote fs.bin (512 bytes)\n");
    // The comparison is exact, so it also proves that "fs", written in the same run, gets no
    // notice.
    EXPECT_EQ(block.Err, "quarnet-cli: zero.bin: " + said("the file is empty"));
    EXPECT_EQ(ReadFile(dir.File("zero.bin")), std::vector<std::uint8_t>{});

    const CliResult payload = Run({"extract", "image.bin", "zero", "--payload", "--numbered"});
    EXPECT_EQ(payload.Status, 0) << payload.Err;
    EXPECT_EQ(payload.Out, "wrote 02-zero.bin (0 bytes)\n");
    EXPECT_EQ(payload.Err, "quarnet-cli: 02-zero.bin: " + said("the file is empty"));

    // There is no file to name here, so the notice loses its "zero.bin: " prefix, and it must stay
    // on standard error to keep the piped output empty.
    const CliResult piped = Run({"extract", "image.bin", "zero", "--stdout"});
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    EXPECT_EQ(piped.Out, "");
    EXPECT_EQ(piped.Err, "quarnet-cli: " + said("nothing was written"));

    // With --unpack, the empty span holds nothing to decode: the notice tells why, and no
    // line says the payload is in no compressed format (the chain's bytes may well be).
    const CliResult unpacked = Run({"extract", "image.bin", "zero", "--payload", "--unpack"});
    EXPECT_EQ(unpacked.Status, 0) << unpacked.Err;
    EXPECT_EQ(unpacked.Err, "quarnet-cli: zero.bin: " + said("the file is empty"));
    const CliResult unpackedPiped = Run({"extract", "image.bin", "zero", "--payload", "--unpack", "--stdout"});
    EXPECT_EQ(unpackedPiped.Status, 0) << unpackedPiped.Err;
    EXPECT_EQ(unpackedPiped.Err, "quarnet-cli: " + said("nothing was written"));

    // The image is the same, with "zero" left out of the request: the notice depends on the blocks
    // being written, not on the image holding such a block.
    const CliResult whole = Run({"extract", "image.bin", "boot", "fs"});
    EXPECT_EQ(whole.Status, 0);
    EXPECT_EQ(whole.Err, "");
}

TEST_F(CliTest, ExtractIntoADirectoryReadsTheImageByItsNameFromHere)
{
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {"maincode", 0x200}}, 0x1000);
    Write("image.bin", image);
    fs::create_directory(dir.Path() / "out");

    // The image exists only in the starting folder. If its relative name were looked up after the
    // change to "out", the run would fail to find it.
    const CliResult result = Run({"extract", "image.bin", "-C", "out", "maincode"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "out"}));
    EXPECT_EQ(FilesIn(dir.Path() / "out"), (std::set<std::string>{"maincode.bin"}));
    EXPECT_EQ(ReadFile(dir.File("out/maincode.bin")), ExtractOf(image.Bytes(), 0x100, 0x200));
}

TEST_F(CliTest, ExtractWritesNamesWithOddBytesAsTheyAre)
{
    // The space after \xFF also ends that escape, as a hex digit there would be read as part of
    // it.
    const std::string odd("a\x01\x7F\xE9\xFF \"'*?", 10);
    const ImageBuilder image = PatternedChain({{"boot", 0x100}, {odd, 0x100}, {"-x", 0x100}}, 0x1000);
    Write("image.bin", image);

    // Without "--", the block name "-x" would be read as an option.
    const CliResult result = Run({"extract", "image.bin", odd, "--", "-x"});

    EXPECT_EQ(result.Status, 0) << result.Err;
    // The file carries the raw bytes of the name; only the line telling of it shows control and
    // high bytes as \xNN.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", odd + ".bin", "-x.bin"}));
    EXPECT_EQ(ReadFile(dir.File(odd + ".bin")), ExtractOf(image.Bytes(), 0x100, 0x100));
    EXPECT_EQ(result.Out, "wrote a\\x01\\x7F\\xE9\\xFF \"'*?.bin (256 bytes)\nwrote -x.bin (256 bytes)\n");
}

TEST_F(CliTest, ExtractRefusesNamesThatWouldBePathsAndGoesOn)
{
    const ImageBuilder image =
        PatternedChain({{"boot", 0x100}, {"../up", 0x100}, {"c:d", 0x100}, {"e\\f", 0x100}, {"ok", 0x100}}, 0x1000);
    Write("image.bin", image);

    // "ok" comes last in both the chain and the arguments, so its file shows that three refusals
    // in a row did not end the run.
    const CliResult result = Run({"extract", "image.bin", "../up", "c:d", "e\\f", "ok"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote ok.bin (256 bytes)\n");
    // The name e\f is shown with its backslash doubled, so that an escaped byte and a real
    // backslash cannot be confused in a message.
    EXPECT_EQ(Lines(result.Err),
              (std::vector<std::string>{
                  "quarnet-cli: refused the block \"../up\" at 0x00000100: a name holding \\, / or : cannot be a file name",
                  "quarnet-cli: refused the block \"c:d\" at 0x00000200: a name holding \\, / or : cannot be a file name",
                  "quarnet-cli: refused the block \"e\\\\f\" at 0x00000300: a name holding \\, / or : cannot be a file name"}));
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "ok.bin"}));
    // Joined to the folder, "../up.bin" would land one level above it, where the listing of the
    // test's folder would not show it.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "up.bin"));
}

TEST_F(CliTest, ExtractReportsANameThatMatchesNothingAfterWritingTheOthers)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}, {"maincode", 0x200}}, 0x1000));

    // Matching is by exact case: "MAINCODE" writes nothing and only earns the hint.
    const CliResult result = Run({"extract", "image.bin", "nothere", "maincode", "MAINCODE"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote maincode.bin (512 bytes)\n");
    // "MAINCODE" is told before "nothere" although it was given after it, so the unmatched names
    // do not follow the order of the arguments. Only the one with a near match gets a "did you
    // mean".
    EXPECT_EQ(result.Err, "quarnet-cli: no block named \"MAINCODE\" in " + dir.File("image.bin") +
                              "; did you mean \"maincode\"? (its blocks: \"boot\", \"maincode\", \"tail\")\n"
                              "quarnet-cli: no block named \"nothere\" in " + dir.File("image.bin") +
                              " (its blocks: \"boot\", \"maincode\", \"tail\")\n");
}

// -C makes its folder when it is missing, and never through a link at the folder's own
// name.
TEST_F(CliTest, ExtractMakesTheFolderItIsToldToWriteInto)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}}, 0x1000));
    fs::create_directory(dir.Path() / "old");
    // The link's target does not exist, so following the link to make the folder would create
    // "target".
    fs::create_symlink("target", dir.Path() / "dangling");
    struct Case {
        std::string Folder;
        int Status;
        std::string Err;
    };
    const Case cases[] = {
        {"new", 0, ""},
        {"old", 0, ""},
        {"dangling", 1, "quarnet-cli: Cannot change to directory \"" + dir.File("dangling") + "\". No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const CliResult result = Run({"extract", "image.bin", "boot", "-C", c.Folder});
        EXPECT_EQ(result.Status, c.Status) << c.Folder;
        EXPECT_EQ(result.Err, c.Err) << c.Folder;
        if (c.Status == 0) {
            EXPECT_EQ(FilesIn(dir.Path() / c.Folder), (std::set<std::string>{"boot.bin"})) << c.Folder;
        }
    }
    // "target" is missing from the list: the failed run did not create it through the link.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "new", "old", "dangling"}));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling"));
}

TEST_F(CliTest, ExtractWritesNothingFromAFileThatIsNotAnImage)
{
    ImageBuilder image = PatternedChain({{"boot", 0x100}}, 0x1000);
    // A single wrong byte, 'X' for 'T' at offset 34, is enough for the image to be refused.
    image.PutText(32, "SMX");
    Write("image.bin", image);

    const CliResult result = Run({"extract", "image.bin", "--all"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "quarnet-cli: " + dir.File("image.bin") +
                              " is not a recognised image (bytes 32 to 34 do not hold \"SMT\"); nothing is extracted\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));
}

// Each block that cannot be written costs only its own file: the walk goes on, and the
// run ends with status 1 after every other block and every unmatched name.
TEST_F(CliTest, ExtractGoesOnPastBlocksItCannotWrite)
{
    // Each name up to "kept" meets a different obstacle at its file: the image itself, a folder, a
    // pipe and a read-only file. "ok" follows them all, so it is written only if none of them ends
    // the walk.
    const ImageBuilder image = PatternedChain(
        {{"boot", 0x100}, {"image", 0x100}, {"dir", 0x100}, {"pipe", 0x100}, {"kept", 0x100}, {"ok", 0x100}}, 0x1000);
    Write("image.bin", image);
    fs::create_directory(dir.Path() / "dir.bin");
    // Opening a pipe for writing normally waits for a reader, and there is none here: the run
    // finishes only if the pipe is refused without such a wait.
    ASSERT_EQ(::mkfifo(dir.File("pipe.bin").c_str(), 0644), 0);
    WriteFile(dir.File("kept.bin"), {1, 2, 3});
    fs::permissions(dir.Path() / "kept.bin", fs::perms::owner_read);

    const CliResult result = Run({"extract", "image.bin", "image", "dir", "pipe", "kept", "ok", "missing"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote ok.bin (256 bytes)\n");
    const auto cannot = [&](const std::string& name, const std::string& reason) {
        return "quarnet-cli: Cannot create file \"" + dir.File(name) + "\". " + reason;
    };
    // The failures come in chain order, and the unmatched name follows once the walk is over.
    EXPECT_EQ(Lines(result.Err), (std::vector<std::string>{
                                     cannot("image.bin", "The file is the image being read"),
                                     cannot("dir.bin", "Is a directory"),
                                     cannot("pipe.bin", "Not a regular file"),
                                     cannot("kept.bin", "Permission denied"),
                                     "quarnet-cli: no block named \"missing\" in " + dir.File("image.bin") +
                                         " (its blocks: \"boot\", \"image\", \"dir\", \"pipe\", \"kept\", \"ok\", \"tail\")",
                                 }));
    // The blocks still to be extracted are read from this file, so writing "image" over it would
    // destroy them as well as the user's image.
    EXPECT_EQ(ReadFile(dir.File("image.bin")), image.Bytes());
    EXPECT_EQ(ReadFile(dir.File("kept.bin")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadFile(dir.File("ok.bin")), ExtractOf(image.Bytes(), 0x500, 0x100));
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "dir.bin", "pipe.bin", "kept.bin", "ok.bin"}));
}

// Bytes from the image and from paths reach the terminal escaped, in errors as in output.
TEST_F(CliTest, ExtractMessagesEscapeTheBytesOfNamesAndPaths)
{
    // The name holds an escape character, a bell and a quote: printed raw, the first two would act
    // on the terminal, and the quote would seem to end the quoted path.
    const std::string name("\x1B]0;owned\x07\"q", 12);
    Write("image.bin", PatternedChain({{"boot", 0x100}, {name, 0x100}}, 0x1000));
    const std::string folder = "out\nput\x1B[2J";
    fs::create_directory(dir.Path() / folder);
    // A folder already sitting at the block's file name forces an error whose path joins the
    // folder's odd bytes and the name's.
    fs::create_directory(dir.Path() / folder / (name + ".bin"));

    const CliResult failed = Run({"extract", "image.bin", name, "-C", folder});
    EXPECT_EQ(failed.Status, 1);
    // Inside a quoted path the quote is escaped too, as \", unlike in the unquoted "wrote" lines.
    EXPECT_EQ(failed.Err, "quarnet-cli: Cannot create file \"" + dir.File("out\\x0Aput\\x1B[2J") +
                              "/\\x1B]0;owned\\x07\\\"q.bin\". Is a directory\n");

    // The missing parent makes creating the folder fail, which takes the escaping through a
    // different message, with a quote and a high byte in the folder's own name.
    const CliResult missing = Run({"extract", "image.bin", name, "-C", "no\"where\x9B/deeper"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "quarnet-cli: Cannot create directory \"" + dir.File("no\\\"where\\x9B/deeper") +
                               "\". No such file or directory\n");
}

// Only the last level of -C is made: a folder whose parent is missing is an error.
TEST_F(CliTest, ExtractIntoAFolderWhoseParentIsMissingFails)
{
    Write("image.bin", PatternedChain({{"boot", 0x100}}, 0x1000));

    const CliResult result = Run({"extract", "image.bin", "boot", "-C", "nowhere/deeper"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot create directory \"" + dir.File("nowhere/deeper") +
                              "\". No such file or directory\n");
    // "nowhere" is not left behind either, so the failure comes without making part of the path.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));
}

} // namespace
