/*
 * Makes real changes to a file and its folders and checks how FileChangeWatch and FileMapping
 * respond. A watch is obtained for a name, told to follow the open file's handle and then rearmed;
 * after that, Changed tells whether the file or a part of its name was touched since the last
 * Rearm. A mapping gives the file's present bytes, or false for bytes it can no longer reach.
 */
#include "platform/stream/FileChangeWatch.h"
#include "platform/stream/FileMapping.h"
#include "platform/stream/FileStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarnet;

namespace {

// A file in a folder along a longer name, watched the way a lookup walk watches its image.
class WatchedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.Path() / "along" / "the");
        WriteFile(name, std::vector<std::uint8_t>(8192, 7));
        // A skip in SetUp also keeps the test body from running, so the tests can count on getting
        // a watch for this name.
        if (!FileChangeWatch::For(name))
            GTEST_SKIP() << "the temporary folder is not on a local file system";
    }

    // Must stay declared before name, whose initializer calls dir.File.
    TempDir dir;
    std::string name = dir.File("along/the/image.bin");
};

TEST_F(WatchedFile, EveryKindOfChangeIsNoticedBeforeTheCallThatMadeItReturns)
{
    const std::string folder = dir.File("along/the");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"bytes written in place", [&] {
             const int handle = ::open(name.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(handle, "x", 1, 100), 1);
             ::close(handle);
         }},
        {"cut short", [&] { ASSERT_EQ(::truncate(name.c_str(), 10), 0); }},
        {"access changed", [&] { ASSERT_EQ(::chmod(name.c_str(), 0600), 0); }},
        {"replaced by a rename", [&] {
             // The new file is written under another name first, so that the rename alone changes
             // what the watched name leads to.
             WriteFile(name + ".new", {1, 2, 3});
             ASSERT_EQ(std::rename((name + ".new").c_str(), name.c_str()), 0);
         }},
        {"removed", [&] { ASSERT_EQ(std::remove(name.c_str()), 0); }},
        {"a folder along the name renamed", [&] {
             ASSERT_EQ(std::rename(folder.c_str(), (folder + "2").c_str()), 0);
         }},
    };
    for (const auto& [what, change] : changes) {
        // Earlier rounds cut short, replace or remove the file, so each round writes it anew,
        // before its watch exists.
        WriteFile(name, std::vector<std::uint8_t>(8192, 7));
        auto watch = FileChangeWatch::For(name);
        ASSERT_NE(watch, nullptr) << what;
        FileStream stream = FileStream::OpenRead(name);
        ASSERT_TRUE(watch->Follow(stream.Handle()));
        watch->Rearm();
        EXPECT_FALSE(watch->Changed()) << what;
        change();
        EXPECT_TRUE(watch->Changed()) << what;
        // Rearm clears the report even when the file is now gone: Changed tells of events since
        // the last Rearm, not of the file's present state.
        watch->Rearm();
        EXPECT_FALSE(watch->Changed()) << what;
        // Put back only after the last check, because this rename touches the watched name again.
        if (std::filesystem::exists(folder + "2"))
            std::filesystem::rename(folder + "2", folder);
    }
}

// Other names come and go in the folders along the way (other programs' files in /tmp): they
// change nothing the name leads to, and must not make the watch cry wolf.
TEST_F(WatchedFile, ChangesToOtherNamesInTheFoldersAlongTheWayAreNotChanges)
{
    auto watch = FileChangeWatch::For(name);
    ASSERT_NE(watch, nullptr);
    FileStream stream = FileStream::OpenRead(name);
    ASSERT_TRUE(watch->Follow(stream.Handle()));
    watch->Rearm();
    // Two of these are near misses: one begins with the whole watched name and the other is a
    // beginning of it, so names must be compared in full.
    const std::string neighbours[] = {dir.File("neighbour"), dir.File("along/neighbour"),
                                      dir.File("along/the/image.bin.new"), dir.File("along/the/imag")};
    for (const auto& neighbour : neighbours) {
        WriteFile(neighbour, {1, 2, 3});
        ASSERT_EQ(::chmod(neighbour.c_str(), 0600), 0);
        ASSERT_EQ(std::rename(neighbour.c_str(), (neighbour + "2").c_str()), 0);
        ASSERT_EQ(std::remove((neighbour + "2").c_str()), 0);
        EXPECT_FALSE(watch->Changed()) << neighbour;
    }
    // The same near miss for a folder: "th" is a beginning of "the".
    std::filesystem::create_directory(dir.Path() / "along" / "th");
    EXPECT_FALSE(watch->Changed());
    // And the name's own parts still count, however the folder is reached.
    ASSERT_EQ(::chmod(dir.File("along").c_str(), 0755), 0);
    EXPECT_TRUE(watch->Changed());
}

TEST_F(WatchedFile, ANameThroughALinkIsNotTrusted)
{
    // One link stands for a folder in the middle of the name, the other for the file itself. Both
    // names are refused, while the same file is still watched under its plain name.
    std::filesystem::create_directory_symlink(dir.Path() / "along", dir.Path() / "link");
    std::filesystem::create_symlink(name, dir.Path() / "image-link.bin");
    EXPECT_EQ(FileChangeWatch::For(dir.File("link/the/image.bin")), nullptr);
    EXPECT_EQ(FileChangeWatch::For(dir.File("image-link.bin")), nullptr);
    EXPECT_NE(FileChangeWatch::For(name), nullptr);
}

TEST_F(WatchedFile, AMappingShowsTheBytesAsTheyAreNowAndSurvivesTheFileBeingCutShort)
{
    FileStream stream = FileStream::OpenRead(name);
    // The mapping is longer than the 8192-byte file, and offset 5000 lies in the file's second
    // block of 4096 bytes.
    FileMapping mapping(stream.Handle(), 3 * 4096);
    ASSERT_TRUE(mapping.Valid());
    std::uint8_t byte = 0;
    ASSERT_TRUE(mapping.CopyOut(&byte, 5000, 1));
    EXPECT_EQ(byte, 7);

    const int handle = ::open(name.c_str(), O_WRONLY);
    // Written through another handle, yet the existing mapping has to show it.
    ASSERT_EQ(::pwrite(handle, "\x2a", 1, 5000), 1);
    ASSERT_TRUE(mapping.CopyOut(&byte, 5000, 1));
    EXPECT_EQ(byte, 0x2a);

    // With pages of 4096 bytes only the first page still has file content behind it, so offset 50
    // can be copied but 5000 and 4096 cannot.
    ASSERT_EQ(::ftruncate(handle, 100), 0);
    ::close(handle);
    EXPECT_FALSE(mapping.CopyOut(&byte, 5000, 1)); // past the new end: a fault, not a crash
    EXPECT_TRUE(mapping.CopyOut(&byte, 50, 1));
    EXPECT_FALSE(mapping.CopyOut(&byte, 4096, 1)); // and again: the guard holds after a fault
}

} // namespace
