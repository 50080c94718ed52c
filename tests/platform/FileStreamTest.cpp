/*
 * Opens and reads real files through FileStream and checks the bytes, the counts and the exact
 * error texts. A failed open raises EFOpenError and a failed read EReadError, each naming the file
 * and the reason, while the end of the file is no error and only makes the count smaller.
 */
#include "FileError.h"
#include "FileStream.h"
#include "PlatformError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs the action and returns the text of the Error it raises. An exception of another type is not
// caught here and fails the test; if none comes, a failure is recorded and an empty text returned.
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
    // The last case leaves a byte above 0x7F at the end, which is negative where char is signed
    // and must not pass for a control character.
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
    // The message has "." and ".." resolved although there is no folder sub.
    EXPECT_EQ(MessageOf<EFOpenError>([] { FileStream::OpenRead("./sub/../missing.bin"); }), expected);
}

TEST(FileStream, DirectoryFifoAndDeviceFailToOpenWithoutBlocking)
{
    TempDir dir;
    EXPECT_EQ(MessageOf<EFOpenError>([&] { FileStream::OpenRead(dir.Path().string()); }),
              "Cannot open file \"" + dir.Path().string() + "\". Is a directory");
    const std::string fifo = dir.File("pipe.bin");
    // Nothing writes to this FIFO, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(MessageOf<EFOpenError>([&] { FileStream::OpenRead(fifo); }),
              "Cannot open file \"" + fifo + "\". Not a regular file");
    EXPECT_EQ(MessageOf<EFOpenError>([] { FileStream::OpenRead("/dev/null"); }),
              "Cannot open file \"/dev/null\". Not a regular file");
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
    // The count comes before the offset: 2 bytes from offset 3 are 4 and 5, even though Read has
    // already reached the end.
    EXPECT_EQ(stream.ReadAt(bytes, 2, 3), 2U);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(stream.ReadAt(bytes, 2, 100), 0U);
    EXPECT_EQ(stream.Size(), 5);
}

TEST(FileStream, ReadFailureIsAnErrorNotAShortRead)
{
    // /proc/self/mem opens as a regular file, but reading its first page fails with EIO.
    FileStream stream = FileStream::OpenRead("/proc/self/mem");
    unsigned char bytes[64];
    EXPECT_EQ(MessageOf<EReadError>([&] { stream.Read(bytes, sizeof bytes); }),
              "Cannot read file \"/proc/self/mem\". Input/output error");
}

} // namespace
