// extract's limits held while it writes, not only on its plan: files, the disk they take
// and the room the destination has.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <sys/mount.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A chain of count blocks of span bytes each after a first of 0x100, then "tail".
ImageBuilder ChainOf(std::size_t count, std::uint32_t span, std::size_t size)
{
    std::vector<std::pair<std::string, std::uint32_t>> blocks{{"a", 0x100}};
    for (std::size_t i = 0; i < count; ++i)
        blocks.emplace_back("b", span);
    return PatternedChain(blocks, size);
}

// A small tmpfs mounted over a folder for the test's life; needs root.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& folder, const std::string& options)
        : folder_(folder)
    {
        fs::create_directories(folder);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// Waits until the first file of extract's writing shows in the folder with all its bytes:
// extract has planned, written it, and waits for it to reach the disk (HoldFirstSync). Its
// name alone is not enough: the test's own writing could then come before extract's.
bool AwaitWriting(const fs::path& folder, std::uintmax_t firstFileSize)
{
    for (int i = 0; i < 2000; ++i) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::error_code error;
            if (entry.path().filename().string().starts_with(".quarnet-") &&
                fs::file_size(entry.path(), error) == firstFileSize)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// strace holding the first file's sync for a while, so the test can act while extract writes.
const std::vector<std::string> HoldFirstSync = {"strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                                "inject=fsync,fdatasync:delay_enter=4000000:when=1"};

std::uint64_t BytesIn(const fs::path& folder, const std::string& except)
{
    std::uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != except)
            total += entry.file_size();
    }
    return total;
}

// What extract would write is added up before anything is written: its bytes, its files
// (counting the whole blocks they take, not only their bytes) and the destination's room.
TEST_F(CliTest, ExtractRefusesMoreThanItsLimitsBeforeWritingAnything)
{
    // Every block of the worst case extracts to the end of the file, but the first, whose
    // span ends inside it.
    std::uint64_t worstTotal = 0x1F0000 - 17;
    for (std::uint64_t pos = 26; pos <= 0x1F0000 - 17; ++pos)
        worstTotal += 0x200000 - pos;
    Write("worst.bin", ImageBuilder::WorstCase());
    // 10,000 header-only blocks, then the first and the tail: under a megabyte in 10,002 files.
    Write("dense.bin", ChainOf(10000, 64, 0x100 + 10000 * 64 + 0x100));
    Write("image.bin", PatternedChain({{"boot", 0x100}, {"maincode", 0x400}}, 0x1000));
    struct Case {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    const Case cases[] = {
        {{"extract", "worst.bin", "--all", "--numbered"},
         "quarnet-cli: extract would write " + std::to_string(worstTotal) +
             " bytes in 2031575 files, more than the limit of 1073741824 bytes; nothing was written "
             "(--max-bytes raises the limit)\n"},
        {{"extract", "image.bin", "boot", "maincode", "--max-bytes", "1K"},
         "quarnet-cli: extract would write 1280 bytes in 2 files, more than the limit of 1024 bytes; "
         "nothing was written (--max-bytes raises the limit)\n"},
        {{"extract", "dense.bin", "--all", "--numbered"},
         "quarnet-cli: extract would write 640512 bytes in 10002 files, more than the limit of 10000 files; nothing "
         "was written (--max-files raises the limit)\n"},
        {{"extract", "image.bin", "boot", "maincode", "--max-files", "1"},
         "quarnet-cli: extract would write 1280 bytes in 2 files, more than the limit of 1 files; nothing was "
         "written (--max-files raises the limit)\n"},
        // Below the limits, the destination's free space still bounds it: /proc has none.
        // Each file takes at least a whole block of it.
        {{"extract", "image.bin", "boot", "maincode", "-C", "/proc"},
         "quarnet-cli: extract would write 1280 bytes in 2 files, taking 8192 bytes of disk, more than the 0 bytes "
         "free in the destination folder; nothing was written\n"},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(c.Arguments);
        EXPECT_EQ(result.Status, 1) << c.Arguments[1] << " " << c.Arguments.back();
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.Message);
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"worst.bin", "dense.bin", "image.bin"}));
    }
    // At the limits, it writes.
    EXPECT_EQ(Run({"extract", "image.bin", "boot", "maincode", "--max-bytes", "1280"}).Status, 0);
    EXPECT_EQ(Run({"extract", "image.bin", "boot", "maincode", "--max-files", "2"}).Status, 0);
}

// Tiny files take a whole block each, and a file of its own from the file system's table:
// both are counted against what the destination has free.
TEST_F(CliTest, ExtractCountsBlocksAndFilesAgainstTheDestinationsRoom)
{
    Write("image.bin", ChainOf(30, 64, 0x100 + 30 * 64 + 0x40));
    struct Case {
        std::string Options;
        std::string Message;
    };
    const Case cases[] = {
        // 32 files of at most 256 bytes: 2,240 bytes, but 32 blocks of 4 KiB, with 16 free.
        {"size=64k,nr_inodes=1000",
         "quarnet-cli: extract would write 2240 bytes in 32 files, taking 131072 bytes of disk, more than the 65536 "
         "bytes free in the destination folder; nothing was written\n"},
        // Room for 19 files besides the folder itself.
        {"size=1m,nr_inodes=20",
         "quarnet-cli: extract would write 2240 bytes in 32 files, more than the 19 files the destination folder "
         "has room for; nothing was written\n"},
    };
    for (const Case& c : cases) {
        const SmallFileSystem small(dir.Path() / "small", c.Options);
        if (!small.Mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        const CliResult result = Run({"extract", "image.bin", "--all", "--numbered", "-C", "small"});
        EXPECT_EQ(result.Status, 1) << c.Options;
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.Message);
        EXPECT_TRUE(FilesIn(dir.Path() / "small").empty());
    }
}

// The image replaced once the plan passed: the limit still holds on what is written. The file
// it cuts off is not left behind, and the earlier file of its name stays.
TEST_F(CliTest, ExtractStopsAtItsLimitWhenTheImageChangesWhileItWrites)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace is not installed";
    // 64 KiB in three files; replaced by one whose chain holds 24 blocks of 64 KiB from 0x100
    // on: 1.5 MiB to write, three times the limit. Both start alike, so whichever the walk
    // reads its second header from, the third comes from the new image.
    const std::string image = Write("image.bin", ChainOf(1, 0x10000, 0x100 + 0x10000 + 0x100));
    Write("big.bin", ChainOf(24, 0x10000, 0x100 + 24 * 0x10000 + 0x100));
    fs::create_directory(dir.Path() / "out");
    // 256 bytes and seven blocks of 64 KiB stay under 512 KiB; the ninth file passes it.
    WriteFile(dir.File("out/09-b.bin"), {'o', 'l', 'd'});

    const CliResult result = RunCliUnder(HoldFirstSync, {"extract", image, "--all", "--numbered", "--max-bytes", "512K", "-C", "out"},
                                           dir.Path(), [&] {
                                               ASSERT_TRUE(AwaitWriting(dir.Path() / "out", 0x100));
                                               fs::rename(dir.File("big.bin"), image);
                                           });

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: extract stopped at 09-b.bin: writing it would pass the limit of 524288 bytes "
                          "(--max-bytes raises the limit); neither it nor a later block was written\n");
    EXPECT_LE(BytesIn(dir.Path() / "out", "09-b.bin"), 512u * 1024);
    EXPECT_EQ(ReadFile(dir.File("out/09-b.bin")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(FilesIn(dir.Path() / "out"),
              (std::set<std::string>{"01-a.bin", "02-b.bin", "03-b.bin", "04-b.bin", "05-b.bin", "06-b.bin", "07-b.bin",
                                     "08-b.bin", "09-b.bin"}));
}

// The destination filled up by another writer once the plan passed: the first "No space left
// on device" ends the writing, told once with how many files were not written.
TEST_F(CliTest, ExtractStopsAtTheFirstWriteThatFindsNoRoom)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace is not installed";
    const SmallFileSystem small(dir.Path() / "small", "size=1m,nr_inodes=1000");
    if (!small.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // The first block, 29 of 4 KiB and the tail: 31 files.
    const std::string image = Write("image.bin", ChainOf(29, 0x1000, 0x100 + 29 * 0x1000 + 0x100));

    const CliResult result = RunCliUnder(HoldFirstSync, {"extract", image, "--all", "--numbered", "-C", "small"},
                                           dir.Path(), [&] {
                                               ASSERT_TRUE(AwaitWriting(dir.Path() / "small", 0x100));
                                               std::ofstream filler(dir.File("small/filler"), std::ios::binary);
                                               const std::vector<char> piece(4096, 'f');
                                               while (filler.write(piece.data(), static_cast<std::streamsize>(piece.size())))
                                                   filler.flush();
                                           });

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot write file \"" + dir.File("small/02-b.bin") +
                              "\". No space left on device; extract stopped there: 30 files were not written, that "
                              "one included\n");
    EXPECT_EQ(result.Out, "wrote 01-a.bin (256 bytes)\n");
    EXPECT_EQ(FilesIn(dir.Path() / "small"), (std::set<std::string>{"01-a.bin", "filler"}));
}

} // namespace

namespace {

// A chain up to the walk's bound of blocks of span bytes, unpack can take apart.
ImageBuilder AdjacentChain(std::uint32_t span)
{
    std::vector<std::pair<std::string, std::uint32_t>> blocks;
    for (std::uint32_t pos = 0; pos < 0x1F0000; pos += span)
        blocks.emplace_back(blocks.size() == 1 ? "maincode" : "b", span);
    return ImageBuilder::Chain(blocks, 0x1F0000);
}

// unpack counts its files and their disk against the destination's room before it writes,
// as extract does: a full file system used to keep the first block files and no manifest.
TEST_F(CliTest, UnpackRefusesWhatTheDestinationHasNoRoomForAndWritesNothing)
{
    Write("image.bin", AdjacentChain(0x1000));
    struct Case {
        std::string Options;
        std::string Message;
    };
    // 496 block files of 4,032 bytes, the tail and the manifest.
    const Case cases[] = {
        {"size=64k,nr_inodes=1000", " bytes of disk, more than the 65536 bytes free in \"small\"; nothing was written\n"},
        {"size=4m,nr_inodes=100", "more than the 99 files \"small\" has room for; nothing was written\n"},
    };
    for (const Case& c : cases) {
        const SmallFileSystem small(dir.Path() / "small", c.Options);
        if (!small.Mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        const CliResult result = Run({"unpack", "image.bin", "-C", "small"});
        EXPECT_EQ(result.Status, 1) << c.Options;
        EXPECT_NE(result.Err.find("quarnet-cli: unpack would write "), std::string::npos) << result.Err;
        EXPECT_TRUE(result.Err.ends_with(c.Message)) << result.Err;
        EXPECT_TRUE(FilesIn(dir.Path() / "small").empty());
    }
}

// Ended by a signal while it writes, unpack leaves none of its files behind, so the run can
// be repeated into the same folder; it used to keep thousands and refuse the retry.
TEST_F(CliTest, UnpackEndedBySigtermLeavesNoFileAndCanBeRepeated)
{
    Write("image.bin", AdjacentChain(64));
    const CliResult ended = RunCliUnder({"sh", "-c", "echo $$ > pid && exec \"$0\" \"$@\""},
                                        {"unpack", "image.bin", "-C", "parts"}, dir.Path(), [&] {
                                            for (int i = 0; i < 4000; ++i) {
                                                std::error_code none;
                                                if (fs::exists(dir.Path() / "parts" / "100-b.bin", none))
                                                    break;
                                                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                            }
                                            std::ifstream in(dir.File("pid"));
                                            pid_t pid = 0;
                                            in >> pid;
                                            ASSERT_GT(pid, 0);
                                            ::kill(pid, SIGTERM);
                                        });
    EXPECT_EQ(ended.Signal, SIGTERM) << ended.Err;
    EXPECT_TRUE(FilesIn(dir.Path() / "parts").empty());
    const CliResult again = Run({"unpack", "image.bin", "-C", "parts"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(FilesIn(dir.Path() / "parts").size(), 31744U + 2);
}

} // namespace

namespace {

// The folder is held from its emptiness check on: swapped for a link to another folder
// while unpack writes, it still gets every file, and the other folder none.
TEST_F(CliTest, UnpackWritesEveryFileIntoTheFolderItCheckedWhateverItsNameBecomes)
{
    Write("image.bin", AdjacentChain(64));
    fs::create_directory(dir.Path() / "elsewhere");
    const CliResult result = RunCliUnder({}, {"unpack", "image.bin", "-C", "parts"}, dir.Path(), [&] {
        for (int i = 0; i < 4000; ++i) {
            std::error_code none;
            if (fs::exists(dir.Path() / "parts" / "100-b.bin", none))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        fs::rename(dir.Path() / "parts", dir.Path() / "held");
        fs::create_directory_symlink("elsewhere", dir.Path() / "parts");
    });
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(FilesIn(dir.Path() / "elsewhere").empty());
    EXPECT_EQ(FilesIn(dir.Path() / "held").size(), 31744U + 2);
}

} // namespace
