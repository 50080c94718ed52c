/*
 * Checks how ReplacementFile puts new content at a name on a POSIX system: bytes are written
 * first, and Commit or CommitNew then makes them final, while destruction without either leaves no
 * trace. Commit replaces what the name holds; CommitNew refuses a name already taken. Files made
 * with NewInBatch::Yes appear at their own name from the start instead of under a temporary one.
 * The tests compare contents, the names in the folder and permission bits before and after each
 * step, so a leftover temporary file shows up as an extra name.
 */
#include "platform/stream/FileError.h"
#include "platform/stream/ReplacementFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace quarnet;

namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> OldBytes{1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<std::uint8_t> NewBytes{0xAA, 0xBB, 0xCC};

// A set makes the comparison independent of the order in which the folder is listed.
std::set<std::string> NamesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// lstat reports on a link itself rather than its target. The mask 07777 drops the file type and
// keeps the permission bits with set-user-ID, set-group-ID and sticky.
mode_t ModeOf(const std::string& fileName)
{
    struct stat info {};
    EXPECT_EQ(::lstat(fileName.c_str(), &info), 0) << fileName;
    return info.st_mode & 07777;
}

// Sets the file-creation mask while it lives.
class Umask {
public:
    // umask can only be read by setting it, so the call returns the earlier mask for the
    // destructor to put back. The mask belongs to the whole process, and without that step it
    // would leak into later tests; copying is barred so that it is restored once.
    explicit Umask(mode_t mask)
        : previous_(::umask(mask))
    {
    }
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t previous_;
};

// The framework builds a new fixture for each test, so each one starts with its own TempDir.
class ReplacementFileTest : public testing::Test {
protected:
    std::string Out() const { return dir.File("out.bin"); }

    void WriteNew(ReplacementFile& file) { file.Write(NewBytes.data(), NewBytes.size()); }

    TempDir dir;
};

TEST_F(ReplacementFileTest, TheOldFileStaysUntilCommitAndTheNewOneIsOwnerOnlyMeanwhile)
{
    WriteFile(Out(), OldBytes);
    ::chmod(Out().c_str(), 0644);

    ReplacementFile file(Out());
    WriteNew(file);
    EXPECT_EQ(ReadFile(Out()), OldBytes);
    std::set<std::string> names = NamesIn(dir.Path());
    ASSERT_EQ(names.size(), 2U);
    // The temporary name is not known beforehand: with exactly two names in the folder, removing
    // "out.bin" leaves it.
    names.erase("out.bin");
    const std::string temporary = dir.File(*names.begin());
    EXPECT_EQ(ModeOf(temporary), 0600U);
    EXPECT_EQ(ReadFile(temporary), NewBytes);

    file.Commit();
    EXPECT_EQ(ReadFile(Out()), NewBytes);
    // The temporary file was 0600, so 0644 here shows that Commit carried over the bits of the
    // replaced file.
    EXPECT_EQ(ModeOf(Out()), 0644U);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"out.bin"});
}

TEST_F(ReplacementFileTest, WithoutCommitNothingChangesAndNoTemporaryFileStays)
{
    WriteFile(Out(), OldBytes);
    {
        ReplacementFile file(Out());
        WriteNew(file);
    }
    EXPECT_EQ(ReadFile(Out()), OldBytes);
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"out.bin"});
}

TEST_F(ReplacementFileTest, CommitNewPutsAFileOnlyWhereNothingIsAndNeverThroughALink)
{
    ReplacementFile fresh(Out());
    WriteNew(fresh);
    fresh.CommitNew();
    EXPECT_EQ(ReadFile(Out()), NewBytes);

    // An earlier file, or a link, at the name stays as it was, and no temporary file is left.
    WriteFile(dir.File("victim.bin"), OldBytes);
    ASSERT_EQ(::symlink("victim.bin", dir.File("link.bin").c_str()), 0);
    for (const std::string& name : {Out(), dir.File("link.bin")}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> before = ReadFile(name);
        ReplacementFile file(name);
        // These three bytes differ from what either name holds, so an overwrite would show.
        // Creating the object and writing succeed even though the name is taken; the refusal comes
        // only from CommitNew.
        file.Write(OldBytes.data(), 3);
        EXPECT_THROW(file.CommitNew(), EFCreateError);
        EXPECT_EQ(ReadFile(name), before);
    }
    EXPECT_EQ(ReadFile(dir.File("victim.bin")), OldBytes);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"out.bin", "victim.bin", "link.bin"}));
    EXPECT_NO_THROW(SyncNewFiles(dir.Path().string()));
    EXPECT_THROW(SyncNewFiles(dir.File("missing")), EWriteError);
}

// A batch's file made at its name: there at once but owner-only until committed, gone again
// when it is not, and never made where a file or a link is.
TEST_F(ReplacementFileTest, ANewFileInABatchIsMadeAtItsNameOwnerOnlyAndRemovedUncommitted)
{
    const Umask mask(022);
    // O_PATH gives a descriptor that stands for the folder without opening it for reading, which
    // is enough for making files relative to it.
    const int folder = ::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    {
        ReplacementFile file(folder, "new.bin", dir.File("new.bin"), ReplacementFile::NewInBatch::Yes);
        WriteNew(file);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"new.bin"});
        EXPECT_EQ(ModeOf(dir.File("new.bin")), 0600U);
        file.CommitNew();
    }
    EXPECT_EQ(ReadFile(dir.File("new.bin")), NewBytes);
    // CommitNew widens the owner-only 0600 to what an ordinary new file gets: 0666 without the
    // mask's 022 is 0644.
    EXPECT_EQ(ModeOf(dir.File("new.bin")), 0644U);
    {
        ReplacementFile file(folder, "dropped.bin", dir.File("dropped.bin"), ReplacementFile::NewInBatch::Yes);
        WriteNew(file);
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"new.bin"});

    WriteFile(dir.File("victim.bin"), OldBytes);
    ASSERT_EQ(::symlink("victim.bin", dir.File("link.bin").c_str()), 0);
    for (const char* name : {"new.bin", "link.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> before = ReadFile(dir.File(name));
        // Here the constructor itself throws, as the file is made at its final name at once.
        // Without NewInBatch::Yes, the same clash appears only at CommitNew.
        EXPECT_THROW(ReplacementFile(folder, name, dir.File(name), ReplacementFile::NewInBatch::Yes), EFCreateError);
        EXPECT_EQ(ReadFile(dir.File(name)), before);
    }
    EXPECT_EQ(ReadFile(dir.File("victim.bin")), OldBytes);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"new.bin", "victim.bin", "link.bin"}));
    ::close(folder);
}

TEST_F(ReplacementFileTest, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsPermissionBitsButExecute)
{
    const Umask mask(027);
    {
        ReplacementFile file(dir.File("new.bin"));
        // Nothing is written, so this also covers committing an empty file. Its mode is 0666
        // without 027, which is 0640.
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ModeOf(dir.File("new.bin")), 0640U);

    // Each pair is the old mode and the expected one, the old mode with its execute bits cleared:
    // 0755 gives 0644. The mask of 027 must not be applied as well, or 0664 would come out as
    // 0640.
    const std::pair<mode_t, mode_t> cases[] = {{0600U, 0600U}, {0664U, 0664U}, {0755U, 0644U}, {0200U, 0200U}, {0777U, 0666U}};
    for (const auto& [mode, expected] : cases) {
        WriteFile(Out(), OldBytes);
        ::chmod(Out().c_str(), mode);
        ReplacementFile file(Out());
        WriteNew(file);
        file.Commit();
        EXPECT_EQ(ModeOf(Out()), expected) << std::oct << mode;
        EXPECT_EQ(ReadFile(Out()), NewBytes);
    }
}

// In a folder anyone may write, another user plants the name with open bits; the new file
// is the user's own and takes the user's umask.
TEST_F(ReplacementFileTest, AFileSomeoneElseOwnsLendsNoPermissionBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a file of another user";
    const Umask mask(077);
    ::chmod(dir.Path().c_str(), 0777);
    WriteFile(Out(), OldBytes);
    ASSERT_EQ(::chown(Out().c_str(), 65534, 65534), 0);
    ::chmod(Out().c_str(), 0777);

    ReplacementFile file(Out());
    WriteNew(file);
    file.Commit();

    // 0666 without 077 is 0600; bits taken from the planted file would have given 0666.
    EXPECT_EQ(ModeOf(Out()), 0600U);
    struct stat info {};
    ASSERT_EQ(::stat(Out().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(ReadFile(Out()), NewBytes);
}

TEST_F(ReplacementFileTest, AFailedRenameLeavesWhatTheNameHoldsAndNoTemporaryFile)
{
    ReplacementFile file(Out());
    WriteNew(file);
    // The folder is made after the ReplacementFile, so that its creation succeeds and Commit is
    // the step that fails.
    fs::create_directory(Out());
    fs::create_directory(dir.Path() / "out.bin" / "inside");
    try {
        file.Commit();
        ADD_FAILURE() << "the rename over a folder succeeded";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + Out() + "\". Is a directory");
    }
    EXPECT_TRUE(fs::is_directory(dir.Path() / "out.bin" / "inside"));
    // The ReplacementFile is still alive at this point, so the failed Commit has removed the
    // temporary file itself, without waiting for the destructor.
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"out.bin"});
}

TEST_F(ReplacementFileTest, AMissingFolderIsACreateErrorNamingTheFile)
{
    const std::string name = dir.File("missing/out.bin");
    try {
        // The error comes from the constructor, before any byte is written, and must name the file
        // asked for rather than a temporary one.
        ReplacementFile file(name);
        ADD_FAILURE() << "a file was begun in a missing folder";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + name + "\". No such file or directory");
    }
}

} // namespace
