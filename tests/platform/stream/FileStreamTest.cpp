/*
 * Checks that FileStream opens and reads regular files on a POSIX system, and the exact wording of
 * the errors it raises. Files that fail to open, close or read are set up with real means such as
 * FIFOs, links and swapped descriptors, and MessageOf turns the expected exception into text to
 * compare. A message is built from the action, the absolute path in quotes and the system's
 * reason, so a change of wording in any of the three breaks these tests.
 */
#include "platform/stream/FileError.h"
#include "platform/stream/FileStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quarnet;

namespace {

// Error is named by the caller and Action deduced. An exception of another type is not caught
// here, so it reaches the test framework and fails the test. When nothing is thrown, the failure
// is recorded and the empty string returned then fails the caller's comparison as well.
template <typename Error, typename Action>
std::string MessageOf(Action action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

TEST(ReasonText, DropsTrailingControlCharactersSpacesAndPeriods)
{
    // The trailing characters may be mixed: "Odd . . .  " loses spaces and periods in turn until
    // "Odd" is left, and "..." trims to nothing. The byte 0xE9 has to stay, although it is
    // negative where char is signed and a plain comparison with the space would take it for a
    // control character.
    const std::pair<std::string, std::string> cases[] = {
        {"No such file or directory", "No such file or directory"},
        {"Access is denied.\r\n", "Access is denied"},
        {"Odd . . .  ", "Odd"},
        {"Tab\t\x01\x1f", "Tab"},
        {"Keeps inner. periods!", "Keeps inner. periods!"},
        {"...", ""},
        {"", ""},
        {"High byte \xe9.", "High byte \xe9"},
    };
    for (const auto& [raw, trimmed] : cases)
        EXPECT_EQ(TrimReasonText(raw), trimmed) << raw;
}

TEST(FileStream, OpenErrorNamesTheAbsolutePathAndTheSystemReason)
{
    TempDir dir;
    WorkingDirectory here(dir.Path());
    const std::string expected = "Cannot open file \"" + dir.File("missing.bin") + "\". No such file or directory";
    EXPECT_EQ(MessageOf<EFOpenError>([] { FileStream::OpenRead("missing.bin"); }), expected);
    // No folder "sub" exists here, yet the message shows the path with "sub/.." already folded
    // away, the same text as for the plain name.
    EXPECT_EQ(MessageOf<EFOpenError>([] { FileStream::OpenRead("./sub/../missing.bin"); }), expected);
}

TEST(FileStream, DirectoryFifoAndDeviceFailToOpenWithoutBlocking)
{
    TempDir dir;
    EXPECT_EQ(MessageOf<EFOpenError>([&] { FileStream::OpenRead(dir.Path().string()); }),
              "Cannot open file \"" + dir.Path().string() + "\". Is a directory");
    const std::string fifo = dir.File("pipe.bin");
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(MessageOf<EFOpenError>([&] { FileStream::OpenRead(fifo); }),
              "Cannot open file \"" + fifo + "\". Not a regular file");
    EXPECT_EQ(MessageOf<EFOpenError>([] { FileStream::OpenRead("/dev/null"); }),
              "Cannot open file \"/dev/null\". Not a regular file");
}

// Their size says nothing and a read may block for good (/proc/kmsg), so they are refused
// before a byte is read, also through a link.
TEST(FileStream, KernelPseudoFilesAreRefused)
{
    TempDir dir;
    std::vector<std::string> names;
    for (const char* name : {"/proc/self/status", "/proc/self/mem", "/proc/kmsg", "/sys/kernel/uevent_seqnum"}) {
        // Only names present on this system are kept, since containers and other kernels may lack
        // some. stat neither opens nor reads them, so asking about them cannot block.
        struct stat info {};
        if (::stat(name, &info) == 0)
            names.emplace_back(name);
    }
    if (names.empty())
        GTEST_SKIP() << "neither procfs nor sysfs";
    // The link leads to the first name found. Its error must give the link's own path, not that of
    // its target.
    ASSERT_EQ(::symlink(names.front().c_str(), dir.File("link.bin").c_str()), 0);
    names.push_back(dir.File("link.bin"));
    for (const std::string& name : names)
        EXPECT_EQ(MessageOf<EFOpenError>([&] { FileStream::OpenRead(name); }),
                  "Cannot open file \"" + name + "\". Is a kernel pseudo-file");
}

// The image was only read: a failure as it is closed is no failed write.
TEST(FileStream, ACloseErrorSaysClose)
{
    TempDir dir;
    WriteFile(dir.File("a.bin"), {1, 2, 3});
    FileStream stream = FileStream::OpenRead(dir.File("a.bin"));
    ::close(stream.Handle()); // its descriptor gone, the close fails with EBADF
    EXPECT_EQ(MessageOf<EWriteError>([&] { stream.Close(); }),
              "Cannot close file \"" + dir.File("a.bin") + "\". Bad file descriptor");
}

TEST(FileStream, ErrorsAreAllPlatformErrors)
{
    EXPECT_THROW(FileStream::OpenRead("/nonexistent/x.bin"), EPlatformError);
}

TEST(FileStream, ReadStopsQuietlyAtTheEndOfTheFile)
{
    TempDir dir;
    WriteFile(dir.File("a.bin"), {1, 2, 3, 4, 5});
    FileStream stream = FileStream::OpenRead(dir.File("a.bin"));
    unsigned char bytes[16] = {};
    EXPECT_EQ(stream.Read(bytes, sizeof bytes), 5U);
    EXPECT_EQ(stream.Read(bytes, sizeof bytes), 0U);
    // The arguments are buffer, count and offset: two bytes from offset 3 of {1, 2, 3, 4, 5} are 4
    // and 5. An offset past the end, such as 100, gives 0 rather than an error.
    EXPECT_EQ(stream.ReadAt(bytes, 2, 3), 2U);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(stream.ReadAt(bytes, 2, 100), 0U);
    EXPECT_EQ(stream.Size(), 5);
}

TEST(FileStream, ReadFailureIsAnErrorNotAShortRead)
{
    // A regular file whose descriptor is made to lead to a folder underneath: the read
    // fails with EISDIR. (/proc/self/mem, whose first page fails with EIO, is refused now.)
    TempDir dir;
    WriteFile(dir.File("a.bin"), {1, 2, 3});
    FileStream stream = FileStream::OpenRead(dir.File("a.bin"));
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // dup2 closes the file behind the stream's descriptor number and puts the folder there, so the
    // stream goes on using its number unaware. The stream still closes that number itself; only
    // the extra descriptor is closed here.
    ASSERT_EQ(::dup2(folder, stream.Handle()), stream.Handle());
    ::close(folder);
    unsigned char bytes[64];
    EXPECT_EQ(MessageOf<EReadError>([&] { stream.Read(bytes, sizeof bytes); }),
              "Cannot read file \"" + dir.File("a.bin") + "\". Is a directory");
    EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadAt(bytes, sizeof bytes, 0); }),
              "Cannot read file \"" + dir.File("a.bin") + "\". Is a directory");
}

} // namespace
