/*
 * Extracts byte ranges of patterned images into the working directory and compares the results
 * with slices of the same bytes held in memory. Most tests write an image, prepare what already
 * stands under the output name, extract, and then check the output, the image and often the list
 * of files left in the folder. Refusals come in two forms: a name that could lead out of the
 * folder returns false before any file is opened, while trouble with a file raises an error whose
 * full text is compared. The parameterised suites share one fixture, and the file-size limit test
 * runs in a forked child because it changes settings of the whole process.
 */
#include "extract/ExtractBlock.h"

#include "platform/stream/FileSizeLimitSignal.h"
#include "FreshImage.h"
#include "ImageBuilder.h"
#include "platform/stream/FileError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace fs = std::filesystem;

namespace {

// Shows a raw-byte name readably in test names and failure messages.
std::string Printable(const std::string& text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        // A plain char may be negative for bytes from 0x80 up, and shifting it would then index
        // outside the digit table.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a shown \x always stands for an escaped byte: 0xE9
        // becomes \xE9 and a backslash becomes \x5C.
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

// Gives the bytes an extraction should produce, cut off at the end of the image.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count)
{
    // The start is clamped first so that the subtraction below cannot wrap. With 5000 bytes, a
    // start of 0xFFFFFFF0 becomes 5000 and leaves a count of 0; a start of 1000 with a count of
    // 0xFFFFFFFF leaves 4000.
    from = std::min(from, bytes.size());
    count = std::min(count, bytes.size() - from);
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(from);
    return {begin, begin + static_cast<std::ptrdiff_t>(count)};
}

// Lists the direct entries only, folders and links included, so comparing two results shows any
// file created, removed or left over.
std::set<std::string> FilesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// The message the platform gives for a file, with the path as the working directory makes it absolute.
std::string Message(const std::string& verb, const std::string& fileName, const std::string& reason)
{
    return "Cannot " + verb + " file \"" + (fs::current_path() / fileName).string() + "\". " + reason;
}

// Runs body in a forked child and returns the text it reports, so limits and signal
// settings the body makes end with the child.
std::string RunInChild(const std::function<std::string()>& body)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    // The child leaves through _exit, so the fixture's destructors and the exit handlers of the
    // forked test program run only in the parent.
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& error) {
            // An exception must not escape into the copied test run, so its text becomes the
            // report and fails the comparison in the parent.
            report = std::string("unexpected exception: ") + error.what();
        }
        // The child can do nothing about a failed write; the parent then sees a missing or short
        // report.
        const ssize_t ignored = ::write(pipeEnds[1], report.data(), report.size());
        static_cast<void>(ignored);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char piece[512];
    ssize_t got = 0;
    // Reading ends only when every write end is closed, which is why the parent closed its own
    // first. It also reads before waiting: a child blocked on a full pipe would never exit if the
    // parent were already in waitpid.
    while ((got = ::read(pipeEnds[0], piece, sizeof piece)) > 0)
        report.append(piece, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal may leave an empty report, so the signal number is shown as the
    // cause.
    EXPECT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    return report;
}

// Supplies the image for the suites below, which use relative names and so work in the current
// directory.
class ExtractBlockTest : public FreshImage {
protected:
    static constexpr const char* ImageName = "firmware.img";

    // A patterned image with a header at 0x10000, written into the working directory.
    std::vector<std::uint8_t> WriteImage(std::size_t size, const std::string& fileName = ImageName)
    {
        ImageBuilder image(size);
        image.Pattern();
        // The header needs 64 bytes at 0x10000, so images smaller than 0x10040 bytes hold the
        // pattern alone. Extraction still works on them, since position and span are passed in by
        // the test.
        if (size >= 0x10000 + 64)
            image.Put(0x10000, {.length = 0x100, .span = 0x20000, .name = "maincode", .date = "date", .version = "v1"});
        image.WriteTo(fileName);
        return image.Bytes();
    }
};

struct CopyCase {
    const char* label;
    std::size_t imageSize;
    std::uint32_t pos;
    std::uint32_t span;
};

// GoogleTest finds this by its name and parameter types and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const CopyCase& copy, std::ostream* out) { *out << copy.label; }

class ExtractBlockCopy : public ExtractBlockTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(ExtractBlockCopy, WritesTheSpanFromPosOrUpToTheEndOfTheFile)
{
    const CopyCase& copy = GetParam();
    const std::vector<std::uint8_t> image = WriteImage(copy.imageSize);

    const std::vector<std::uint8_t> expected = Slice(image, copy.pos, copy.span);
    // This call takes the complete output file name and returns the number of bytes written,
    // whereas ExtractBlock takes the name without .bin and returns a bool.
    EXPECT_EQ(ExtractBlockTo(ImageName, copy.pos, copy.span, "maincode.bin"), expected.size());

    const std::vector<std::uint8_t> output = ReadFile("maincode.bin");
    ASSERT_EQ(output.size(), expected.size());
    // Comparing to a bool keeps a failure from printing vectors of up to about 2 MB.
    EXPECT_TRUE(output == expected) << "the output differs from the image bytes";
    EXPECT_EQ(ReadFile(ImageName), image);
}

// Several cases sit at the edges of the arithmetic. 0x10000 + 0x1F0001 is one byte past the
// 0x200000-byte file, so 0x1F0000 bytes are expected. 1000 + 0xFFFFFFFF would wrap to 999 in 32
// bits, yet the 4000 bytes up to the end must come out. A position at or past the end gives an
// empty file, not an error.
INSTANTIATE_TEST_SUITE_P(
    Spans, ExtractBlockCopy,
    testing::Values(
        CopyCase{"MiddleBlock", 0x200000, 0x10000, 0x20000},
        CopyCase{"SpanPastTheEnd", 0x200000, 0x10000, 0x1F0001},
        CopyCase{"SpanOfAllOnesOverASmallFile", 5000, 1000, 0xFFFFFFFF},
        CopyCase{"SpanOfAllOnesOverLessThanACopyPiece", 0x9000, 0x100, 0xFFFFFFFF},
        CopyCase{"SpanZero", 0x200000, 0x10000, 0},
        CopyCase{"WholeFile", 0x30007, 0, 0x30007},
        CopyCase{"SpanNotAMultipleOfTheCopyPiece", 0x40000, 5, 0x30007},
        CopyCase{"EndsExactlyWithTheFile", 0x20000, 0x10000, 0x10000},
        CopyCase{"PosAtTheEnd", 5000, 5000, 100},
        CopyCase{"PosPastTheEnd", 5000, 0xFFFFFFF0, 0xFFFFFFFF},
        CopyCase{"EmptyImage", 0, 0, 100}),
    [](const testing::TestParamInfo<CopyCase>& param) { return std::string(param.param.label); });

// The sizes are written out as numbers, independent of the slice helper: 0x20000 is 131072, and
// the 0x200000 - 0x10000 bytes left of the file are 2031616.
TEST_F(ExtractBlockTest, SizesAreTheSpanOrWhatIsLeftOfTheFile)
{
    WriteImage(0x200000);
    ASSERT_TRUE(ExtractBlock(ImageName, 0x10000, 0x20000, "a"));
    EXPECT_EQ(fs::file_size("a.bin"), 131072U);
    ASSERT_TRUE(ExtractBlock(ImageName, 0x10000, 0x300000, "b"));
    EXPECT_EQ(fs::file_size("b.bin"), 2031616U);
}

TEST_F(ExtractBlockTest, ReplacesAnExistingOutputAndTruncatesLongerContent)
{
    const std::vector<std::uint8_t> image = WriteImage(0x1000);
    WriteFile("maincode.bin", std::vector<std::uint8_t>(0x5000, 0xAA));

    // The old file has 0x5000 bytes and the new one 0x30, so old content left at the end would
    // show in the comparison.
    ASSERT_TRUE(ExtractBlock(ImageName, 0x20, 0x30, "maincode"));
    EXPECT_EQ(ReadFile("maincode.bin"), Slice(image, 0x20, 0x30));

    // A span of 0 still replaces the earlier output, with an empty file.
    ASSERT_TRUE(ExtractBlock(ImageName, 0x100, 0, "maincode"));
    EXPECT_TRUE(ReadFile("maincode.bin").empty());
}

class ExtractBlockRefusedName : public ExtractBlockTest, public testing::WithParamInterface<std::string> {};

TEST_P(ExtractBlockRefusedName, ReturnsFalseAndOpensNothing)
{
    const std::vector<std::uint8_t> image = WriteImage(0x1000);
    fs::create_directory("sub");
    // Taken after the image and the folder exist, so that any later difference comes from the
    // extraction.
    const std::set<std::string> before = FilesIn(".");

    EXPECT_FALSE(ExtractBlock(ImageName, 0, 0x100, GetParam()));
    // Not even the image is opened: a missing one raises nothing.
    EXPECT_FALSE(ExtractBlock("missing.img", 0, 0x100, GetParam()));

    EXPECT_EQ(FilesIn("."), before);
    EXPECT_TRUE(FilesIn("sub").empty());
    // This is where "../x" would put its file if the name were followed.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "x.bin"));
    EXPECT_EQ(ReadFile(ImageName), image);
}

// The names cover the separators of both POSIX and Windows, the drive colon, and a zero byte. The
// explicit length of 3 keeps that zero byte in the string; without it the constructor would stop
// there and give the plain name "x". Test names are built from the index because GoogleTest does
// not allow these characters in them.
INSTANTIATE_TEST_SUITE_P(
    Names, ExtractBlockRefusedName,
    testing::Values("sub/x", "/", "\\", ":", "../x", "..\\x", "sub\\x", "C:x", "x:", "/tmp/x",
                    std::string("x\0y", 3)),
    [](const testing::TestParamInfo<std::string>& param) { return "Name" + std::to_string(param.index); });

// How the output name can come to be the image itself.
enum class SameFile { Direct, HardLink, SymbolicLink, ImageThroughSymbolicLink };

std::string SameFileLabel(const testing::TestParamInfo<SameFile>& param)
{
    // Indexed by the enumerator's value, so the labels must stay in the order of the enum.
    static constexpr const char* Labels[] = {"Direct", "HardLink", "SymbolicLink", "ImageThroughSymbolicLink"};
    return Labels[static_cast<int>(param.param)];
}

class ExtractBlockOntoImage : public ExtractBlockTest, public testing::WithParamInterface<SameFile> {};

// In each case the output maincode.bin and the image path lead to one file, though three of the
// four use different names, so the check has to compare the files and not their names.
TEST_P(ExtractBlockOntoImage, RefusesAndLeavesTheImageAsItWas)
{
    // This is the path passed as the image; the cases change it when the image is to be opened
    // under another name.
    std::string imageFileName = "maincode.bin";
    const std::vector<std::uint8_t> image = WriteImage(0x40000, "image-data");
    switch (GetParam()) {
    case SameFile::Direct:
        fs::rename("image-data", imageFileName);
        break;
    case SameFile::HardLink:
        fs::create_hard_link("image-data", "maincode.bin");
        imageFileName = "image-data";
        break;
    case SameFile::SymbolicLink:
        fs::create_symlink("image-data", "maincode.bin");
        imageFileName = "image-data";
        break;
    case SameFile::ImageThroughSymbolicLink:
        // Here the output name is the real file and the image is opened through the link, the
        // reverse of the case above.
        fs::rename("image-data", "maincode.bin");
        fs::create_symlink("maincode.bin", "image-link");
        imageFileName = "image-link";
        break;
    }

    try {
        ExtractBlock(imageFileName, 0x10000, 0x20000, "maincode");
        ADD_FAILURE() << "the image was overwritten without an error";
    } catch (const EFCreateError& error) {
        // The error names the output, not the image path, since creating the output is what is
        // refused.
        EXPECT_EQ(std::string(error.what()), Message("create", "maincode.bin", "The file is the image being read"));
    }
    EXPECT_EQ(ReadFile(imageFileName), image);
    // Reading through the output name as well shows that a link there was neither written through
    // nor replaced by a new file.
    EXPECT_EQ(ReadFile("maincode.bin"), image);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ExtractBlockOntoImage,
    testing::Values(SameFile::Direct, SameFile::HardLink, SameFile::SymbolicLink, SameFile::ImageThroughSymbolicLink),
    SameFileLabel);

class ExtractBlockRawName : public ExtractBlockTest, public testing::WithParamInterface<std::string> {};

// Apart from the added .bin, the name must reach the file system unchanged: no trimming, no change
// of case, no conversion of bytes.
TEST_P(ExtractBlockRawName, UsesExactlyTheNameBytes)
{
    const std::vector<std::uint8_t> image = WriteImage(0x1000);

    ASSERT_TRUE(ExtractBlock(ImageName, 0x40, 0x80, GetParam()));

    const std::string expected = GetParam() + ".bin";
    std::set<std::string> created = FilesIn(".");
    created.erase(ImageName);
    // The set must hold exactly one name before its first element is read below.
    ASSERT_EQ(created.size(), 1U);
    EXPECT_EQ(Printable(*created.begin()), Printable(expected));
    EXPECT_EQ(ReadFile(expected), Slice(image, 0x40, 0x80));
}

// The suffix turns the special names into ordinary ones: an empty name gives ".bin", "." gives
// "..bin" and ".." gives "...bin", none of which leads to another folder.
INSTANTIATE_TEST_SUITE_P(
    Names, ExtractBlockRawName,
    testing::Values("maincode", "MainCode", "", ".", "..", " spaced name ", "\x80\x9F\xA0\xC3\xA9\xFF",
                    "\x01\x02\t\n\r\x1B\x7F", "0123456789ABCDEF", "*?<>|\"'", "-rf", "~"),
    [](const testing::TestParamInfo<std::string>& param) { return "Name" + std::to_string(param.index); });

// What a folder unpacked from an archive can hold under the output's name.
enum class Planted { LinkOutside, DanglingLink, HardLink, Directory, Fifo, ReadOnlyFile };

struct PlantedCase {
    Planted plant;
    const char* label;
    const char* refusal; // the reason in the error, or nullptr when the block is written
};

void PrintTo(const PlantedCase& planted, std::ostream* out) { *out << planted.label; }

// Puts something under the output name before the extraction, and afterwards checks both that name
// and whatever it leads to.
class ExtractBlockOverPlantedName : public ExtractBlockTest, public testing::WithParamInterface<PlantedCase> {
protected:
    const std::vector<std::uint8_t> outsideBytes = std::vector<std::uint8_t>(0x3000, 0x77);
    const std::vector<std::uint8_t> oldBytes = {'o', 'l', 'd'};
    // A second temporary folder gives the links a target outside the working directory.
    TempDir outside;

    std::string Victim() const { return outside.File("victim"); }

    void Plant(Planted plant)
    {
        // The victim is written for every case, including those with no link to it, so the check
        // of the outside folder can be the same for all.
        WriteFile(Victim(), outsideBytes);
        switch (plant) {
        case Planted::LinkOutside:
            fs::create_symlink(Victim(), "maincode.bin");
            break;
        case Planted::DanglingLink:
            // The target does not exist, so writing through the link would create it; the later
            // listing of the outside folder would then show more than the victim.
            fs::create_symlink(outside.File("not-yet"), "maincode.bin");
            break;
        case Planted::HardLink:
            WriteFile("maincode.bin", oldBytes);
            // Both names share one file, so writing into it in place would also change
            // other-name.bin. Only replacing the name leaves the old bytes there.
            fs::create_hard_link("maincode.bin", "other-name.bin");
            break;
        case Planted::Directory:
            fs::create_directory("maincode.bin");
            WriteFile("maincode.bin/inside", oldBytes);
            break;
        case Planted::Fifo:
            // Opening a FIFO for writing normally blocks until a reader comes, so it has to be
            // recognised before such an open.
            ASSERT_EQ(::mkfifo("maincode.bin", 0644), 0);
            break;
        case Planted::ReadOnlyFile:
            WriteFile("maincode.bin", oldBytes);
            // On POSIX systems a rename over this file needs write permission on the folder only,
            // so the file's own mode has to be respected separately.
            fs::permissions("maincode.bin", fs::perms::owner_read | fs::perms::group_read);
            break;
        }
    }

    // What the folder holds afterwards, apart from the image and the output name.
    void ExpectTheRestOfTheFolder(Planted plant)
    {
        // The comparison is with the exact set of names, so a leftover temporary file fails it
        // too.
        std::set<std::string> expected{ImageName, "maincode.bin"};
        if (plant == Planted::HardLink)
            expected.insert("other-name.bin");
        EXPECT_EQ(FilesIn("."), expected);
        if (plant == Planted::HardLink) {
            EXPECT_EQ(ReadFile("other-name.bin"), oldBytes);
        }
        EXPECT_EQ(FilesIn(outside.Path()), std::set<std::string>{"victim"});
        EXPECT_EQ(ReadFile(Victim()), outsideBytes);
    }

    // Called only for the refused cases, where the object must keep its type, content and, for the
    // read-only file, its permissions.
    void ExpectPlantedNameKept(Planted plant)
    {
        switch (plant) {
        case Planted::Directory:
            EXPECT_EQ(FilesIn("maincode.bin"), std::set<std::string>{"inside"});
            EXPECT_EQ(ReadFile("maincode.bin/inside"), oldBytes);
            break;
        case Planted::Fifo:
            // symlink_status looks at the name itself and opens nothing, so the check cannot block
            // on the FIFO.
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status("maincode.bin")));
            break;
        case Planted::ReadOnlyFile:
            EXPECT_EQ(ReadFile("maincode.bin"), oldBytes);
            EXPECT_EQ(fs::status("maincode.bin").permissions(), fs::perms::owner_read | fs::perms::group_read);
            break;
        default:
            ADD_FAILURE() << "this name was to be replaced";
        }
    }
};

TEST_P(ExtractBlockOverPlantedName, ReplacesOnlyTheNameAndNeverWhatItLeadsTo)
{
    const PlantedCase& planted = GetParam();
    const std::vector<std::uint8_t> image = WriteImage(0x40000);
    Plant(planted.plant);

    // Stays empty when nothing is raised, which lets one test body serve both outcomes. Exceptions
    // of other types are not caught and fail the test.
    std::string error;
    try {
        ExtractBlock(ImageName, 0x10000, 0x2000, "maincode");
    } catch (const EFCreateError& raised) {
        error = raised.what();
    }

    if (planted.refusal == nullptr) {
        EXPECT_EQ(error, "");
        // A link to a regular file would not pass, because symlink_status does not follow it. The
        // name itself must have become a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("maincode.bin")));
        EXPECT_EQ(ReadFile("maincode.bin"), Slice(image, 0x10000, 0x2000));
    } else {
        EXPECT_EQ(error, Message("create", "maincode.bin", planted.refusal));
        ExpectPlantedNameKept(planted.plant);
    }
    ExpectTheRestOfTheFolder(planted.plant);
    EXPECT_EQ(ReadFile(ImageName), image);
}

// Links are replaced because the name alone can be given to a new file. A directory, a FIFO and a
// read-only file are refused, each with its own reason.
INSTANTIATE_TEST_SUITE_P(
    Names, ExtractBlockOverPlantedName,
    testing::Values(PlantedCase{Planted::LinkOutside, "SymbolicLinkToAFileOutside", nullptr},
                    PlantedCase{Planted::DanglingLink, "DanglingSymbolicLink", nullptr},
                    PlantedCase{Planted::HardLink, "HardLink", nullptr},
                    PlantedCase{Planted::Directory, "Directory", "Is a directory"},
                    PlantedCase{Planted::Fifo, "Fifo", "Not a regular file"},
                    PlantedCase{Planted::ReadOnlyFile, "ReadOnlyFile", "Permission denied"}),
    [](const testing::TestParamInfo<PlantedCase>& param) { return std::string(param.param.label); });

TEST_F(ExtractBlockTest, ReportsAMissingImageAndCreatesNothing)
{
    try {
        ExtractBlock("missing.img", 0, 0x100, "maincode");
        ADD_FAILURE() << "no error for a missing image";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()), Message("open", "missing.img", "No such file or directory"));
    }
    // The image has to be opened before the output is created, or an empty maincode.bin would
    // remain here.
    EXPECT_TRUE(FilesIn(".").empty());
}

TEST_F(ExtractBlockTest, AWriteOverTheFileSizeLimitLeavesTheEarlierFileAndNoTemporaryFile)
{
    WriteImage(0x40000);
    // These three bytes are the earlier output that has to survive the failed write.
    WriteFile("maincode.bin", {1, 2, 3});

    const std::string report = RunInChild([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The block needs 0x30000 bytes, so the write fails once the output reaches 0x8000. Only
        // the soft limit is lowered; the hard limit keeps its value.
        limit.rlim_cur = 0x8000;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("cannot set the file-size limit");
        // By default, going over the limit raises SIGXFSZ, which ends the process. With the signal
        // ignored the write fails with EFBIG instead and can be reported as an error.
        IgnoreFileSizeLimitSignal();
        try {
            ExtractBlock(ImageName, 0, 0x30000, "maincode");
            // Each way out returns a different text, so the comparison in the parent also shows
            // which step went wrong.
            return std::string("no error");
        } catch (const EWriteError& error) {
            return std::string(error.what());
        }
    });

    EXPECT_EQ(report, Message("write", "maincode.bin", "File too large"));
    EXPECT_EQ(ReadFile("maincode.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
    // The parent looks at the folder after the child has ended, so a temporary file the child
    // failed to remove would still be listed.
    EXPECT_EQ(FilesIn("."), (std::set<std::string>{ImageName, "maincode.bin"}));
}

} // namespace
