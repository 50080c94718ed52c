// How quarnet-cli's files fare against signals, failing syncs and closes, folders of other
// users and the kernel's pseudo-files. Faults come from strace's injection; tests that need
// strace, root or another user skip when they cannot have them.
#include "CliFixture.h"
#include "cli/ErrorText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

// Eight bytes, so that the old boot.bin can never be mistaken for the 0x100-byte extract that may
// replace it.
const std::vector<std::uint8_t> OldBytes{1, 2, 3, 4, 5, 6, 7, 8};

bool StraceWorks()
{
    // The static keeps the answer for the whole run of the test program. Actually tracing "true"
    // matters because strace can be installed and still be refused the right to trace, as in many
    // containers.
    static const bool works = HaveStrace() && ProgramOnPath("strace") && std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
    return works;
}

mode_t ModeOf(const fs::path& file)
{
    // lstat reports on a link itself, not its target. The mask drops the file type, so a regular
    // file's 0100644 comes back as 0644; after a failed lstat the zeroed struct yields 0.
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// strace following the program, tracing nothing but fsync and injecting the fault given.
Arguments InjectAtFsync(const std::string& injection)
{
    // The trace goes to /dev/null and -qq silences strace's own messages, because tests compare
    // the program's standard error to the letter.
    return {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:" + injection};
}

// Gives each test a folder with an image and an older boot.bin already in the place where
// extracting "boot" will write.
class CliFileSafety : public CliTest {
protected:
    void SetUp() override
    {
        // "boot" fills 0 to 0x100 and "tail" starts at 0x100, so in this 0x1000-byte file an
        // extract of "tail" is cut to 0xF00 bytes.
        image = PatternedChain({{"boot", 0x100}}, 0x1000);
        Write("image.bin", image);
        WriteFile(dir.File("boot.bin"), OldBytes);
        ::chmod(dir.File("boot.bin").c_str(), 0644);
    }

    // Holds nothing useful until SetUp fills it; kept as a member so that tests can work out the
    // expected extract with ExtractOf.
    ImageBuilder image{0};
};

class CliSignalAtSync : public CliFileSafety, public testing::WithParamInterface<int> {};

TEST_P(CliSignalAtSync, EndsTheProgramAsTheSignalWouldAndLeavesNoTemporaryFile)
{
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    const int signal = GetParam();

    // At fsync the temporary file exists but has not yet been renamed over boot.bin, so this is
    // the moment when an unhandled signal would leave it behind.
    const CliResult result = RunCliUnder(InjectAtFsync("signal=" + std::to_string(signal)), {"extract", "image.bin", "boot"}, dir.Path());

    // The parent must see death by the signal itself, not an ordinary exit with some status.
    EXPECT_EQ(result.Signal, signal) << result.Err;
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin"}));
    EXPECT_EQ(ReadFile(dir.File("boot.bin")), OldBytes);
}

// sigabbrev_np turns SIGINT into "INT", which is fit for a test name; it would return null for an
// unknown number, so keep the list to real signals.
INSTANTIATE_TEST_SUITE_P(Signals, CliSignalAtSync, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM),
                         [](const testing::TestParamInfo<int>& param) { return std::string(sigabbrev_np(param.param)); });

TEST_F(CliFileSafety, AnUncatchableSignalAtSyncLeavesTheTemporaryFileOwnerOnly)
{
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot trace here";

    // The mask belongs to the whole process and is inherited by the program run here, so it is put
    // back right after the run. With 022, a mode of 0600 cannot come from the mask alone.
    const mode_t mask = ::umask(022); // the final bits would be 0644
    const CliResult result = RunCliUnder(InjectAtFsync("signal=KILL"), {"extract", "image.bin", "tail"}, dir.Path());
    ::umask(mask);

    EXPECT_EQ(result.Signal, SIGKILL);
    std::set<std::string> names = FilesIn(dir.Path());
    names.erase("image.bin");
    names.erase("boot.bin");
    // Must be an ASSERT, as the lines below dereference the set's first element.
    ASSERT_EQ(names.size(), 1U);
    EXPECT_TRUE(names.begin()->starts_with(".quarnet-")) << *names.begin();
    EXPECT_EQ(ModeOf(dir.Path() / *names.begin()), 0600U);
}

// One way for a sync to fail, with the exit status, the file contents and the message that must
// follow.
struct SyncCase {
    const char* Label;
    std::string Injection;
    int Status;
    bool Replaced;
    std::string Err; // with @ for the file's absolute name
};

// GoogleTest finds this by argument type and prints the label in place of the struct's raw bytes.
void PrintTo(const SyncCase& given, std::ostream* out) { *out << given.Label; }

class CliFailedSync : public CliFileSafety, public testing::WithParamInterface<SyncCase> {};

TEST_P(CliFailedSync, FailsOnlyBeforeTheRename)
{
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    const SyncCase& given = GetParam();

    const CliResult result = RunCliUnder(InjectAtFsync(given.Injection), {"extract", "image.bin", "boot"}, dir.Path());

    std::string err = given.Err;
    // The folder's name is known only at run time, so the expected text is completed here.
    // FolderCannotBeSynced expects no message and so has no @ to replace.
    if (const auto at = err.find('@'); at != std::string::npos)
        err.replace(at, 1, dir.File("boot.bin"));
    EXPECT_EQ(result.Status, given.Status);
    EXPECT_EQ(result.Err, err);
    // A failure at the first sync must leave the old eight bytes; one at the second comes too late
    // to undo the rename, so the new 0x100 bytes stand.
    EXPECT_EQ(ReadFile(dir.File("boot.bin")), given.Replaced ? ExtractOf(image.Bytes(), 0, 0x100) : OldBytes);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "boot.bin"}));
    EXPECT_EQ(ModeOf(dir.File("boot.bin")), 0644U);
}

// The first fsync is the file's, the second the folder's, after the rename.
INSTANTIATE_TEST_SUITE_P(
    Syncs, CliFailedSync,
    testing::Values(SyncCase{"FileSyncFails", "error=EIO:when=1", 1, false,
                             "quarnet-cli: Cannot write file \"@\". Input/output error\n"},
                    SyncCase{"FolderSyncFails", "error=EIO:when=2", 0, true,
                             "quarnet-cli: warning: \"@\" was written but may not be on disk yet: Input/output error\n"},
                    SyncCase{"FolderCannotBeSynced", "error=EINVAL:when=2", 0, true, ""}),
    [](const testing::TestParamInfo<SyncCase>& param) { return std::string(param.param.Label); });

TEST_F(CliFileSafety, ACloseErrorOnTheImageSaysClose)
{
    if (!StraceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    // strace matches -P against resolved paths, so a temporary folder reached through a link must
    // be resolved first.
    const std::string imageName = fs::canonical(dir.File("image.bin")).string();

    // With -P only closes of the image fail; without it the injected error would hit the close of
    // every file, shared libraries included.
    const CliResult result = RunCliUnder({"strace", "-f", "-qq", "-o", "/dev/null", "-P", imageName, "-e", "trace=close", "-e", "inject=close:error=EIO"},
                                         {"info", imageName}, dir.Path());

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "quarnet-cli: Cannot close file \"" + imageName + "\". Input/output error\n");
}

TEST_F(CliFileSafety, AWriteOnlyFolderTakesTheFiles)
{
    // Root passes over permission bits, so the program must run as someone else, and only root can
    // switch to that user.
    if (::geteuid() != 0 || !ProgramOnPath("setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    // Only search permission on the way to the drop folder, and only write and search in it.
    ::chmod(dir.Path().c_str(), 0711);
    ::chmod(dir.File("image.bin").c_str(), 0644);
    const fs::path drop = dir.Path() / "drop";
    fs::create_directory(drop);
    ::chmod(drop.c_str(), 0733);

    // Clearing the groups keeps root's supplementary groups from granting access that mode 0733
    // denies to others.
    const CliResult result = RunCliUnder({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"},
                                         {"extract", dir.File("image.bin"), "boot", "-C", drop.string()}, dir.Path());

    EXPECT_EQ(result.Status, 0) << result.Err;
    // The user cannot open the folder for reading, yet that must not bring a warning.
    EXPECT_EQ(result.Err, "");
    ::chmod(drop.c_str(), 0700);
    EXPECT_EQ(ReadFile((drop / "boot.bin").string()), ExtractOf(image.Bytes(), 0, 0x100));
    EXPECT_EQ(FilesIn(drop), std::set<std::string>{"boot.bin"});
}

TEST_F(CliFileSafety, KernelPseudoFilesAreNoImages)
{
    if (!fs::exists("/proc/self/status"))
        GTEST_SKIP() << "no procfs";
    // The link has an ordinary name, which shows that the check looks at the file behind a name.
    fs::create_symlink("/proc/self/status", dir.Path() / "status.bin");

    for (const std::string& name : {std::string("/proc/self/status"), dir.File("status.bin")}) {
        const CliResult result = Run({"info", name});
        EXPECT_EQ(result.Status, 1) << name;
        EXPECT_EQ(result.Out, "") << name;
        // The message repeats the name as given: for the link, the link's own name and not its
        // target.
        EXPECT_EQ(result.Err, "quarnet-cli: Cannot open file \"" + name + "\". Is a kernel pseudo-file\n");
    }
}

TEST(ErrorText, OutOfMemoryIsSaidInWords)
{
    EXPECT_EQ(ErrorText(std::bad_alloc()), "Out of memory");
    // This type derives from std::bad_alloc, and must get the same words.
    EXPECT_EQ(ErrorText(std::bad_array_new_length()), "Out of memory");
}

} // namespace
