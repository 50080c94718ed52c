// The Win32 streams: what the POSIX tests check with modes, FIFOs and symbolic links, checked
// with Windows' own means. Run under Wine in CI.
#include "extract/ExtractBlock.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileStream.h"
#include "platform/stream/FileError.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/win32/ExactNames.h"
#include "platform/stream/win32/SystemErrors.h"
#include "platform/stream/win32/WideNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>
#include <windows.h>

using namespace quarnet;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string ReadText(const std::string& fileName)
{
    const std::vector<std::uint8_t> bytes = ReadFile(fileName);
    return {bytes.begin(), bytes.end()};
}

// The file's bytes by its wide name: TempDir's ReadFile names files in the ANSI code page.
std::vector<std::uint8_t> ReadWide(const std::filesystem::path& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + Utf8FromWide(fileName.wstring()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the named file is left in the folder: no temporary file beside it.
std::vector<std::string> Names(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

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

TEST(Win32FileStream, ReadsSeeksAndReadsAtAnOffsetWithoutMovingThePosition)
{
    TempDir dir;
    WriteFile(dir.File("f.bin"), Bytes("0123456789"));
    FileStream stream = FileStream::OpenRead(dir.File("f.bin"));
    EXPECT_EQ(stream.Size(), 10u);
    char buffer[4] = {};
    stream.Seek(2);
    EXPECT_EQ(stream.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(stream.ReadAt(buffer, 4, 8), 2u); // the file ends first
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(stream.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '5');
}

// The reason is the system's own text, as Windows words it (here Wine's), and the errno
// behind it is what the program decides by.
TEST(Win32FileStream, RefusesFoldersDevicesAndMissingFilesInTheSystemsWords)
{
    TempDir dir;
    const std::tuple<std::string, std::string, int> cases[] = {
        {dir.Path().string(), SystemErrorText(ERROR_ACCESS_DENIED), EISDIR},
        {"NUL", "Not a regular file", 0},
        {dir.File("missing.bin"), SystemErrorText(ERROR_FILE_NOT_FOUND), ENOENT},
    };
    for (const auto& [name, reason, errorNumber] : cases) {
        try {
            FileStream::OpenRead(name);
            ADD_FAILURE() << name << " opened";
        } catch (const EFOpenError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("Cannot open file \"")) << message;
            EXPECT_TRUE(message.ends_with("\". " + reason)) << message;
            EXPECT_EQ(error.ErrorNumber(), errorNumber) << message;
        }
    }
}

TEST(Win32SystemErrors, TheReasonIsTheSystemsTextTrimmed)
{
    const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_INVALID_NAME};
    for (const DWORD code : codes) {
        wchar_t* text = nullptr;
        ASSERT_NE(::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr),
                  0u);
        std::wstring own(text);
        ::LocalFree(text);
        while (!own.empty() && (own.back() <= L' ' || own.back() == L'.'))
            own.pop_back();
        const std::string reason = SystemErrorText(code);
        EXPECT_EQ(reason, std::string(own.begin(), own.end())) << code;
        EXPECT_FALSE(reason.empty() || reason.back() == '.' || reason.back() == '\n') << reason;
    }
    EXPECT_EQ(SystemErrorText(0xFFFFFFF0u), "Error 4294967280");
}

TEST(Win32FileStream, KeepsOthersFromChangingTheFileWhileItIsOpen)
{
    TempDir dir;
    WriteFile(dir.File("f.bin"), Bytes("image"));
    FileStream stream = FileStream::OpenRead(dir.File("f.bin"));
    const std::wstring name = dir.Path().wstring() + L"\\f.bin";
    HANDLE writer = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE)
        ::CloseHandle(writer);
    EXPECT_FALSE(::DeleteFileW(name.c_str()));
}

TEST(Win32FileIdentity, TellsTheSameFileByNameAndByHandle)
{
    TempDir dir;
    WriteFile(dir.File("a.bin"), Bytes("a"));
    WriteFile(dir.File("b.bin"), Bytes("b"));
    FileStream a = FileStream::OpenRead(dir.File("a.bin"));
    EXPECT_TRUE(IdentityOfName(dir.File("a.bin"))->SameFile(IdentityOfHandle(a.Handle())));
    EXPECT_FALSE(IdentityOfName(dir.File("b.bin"))->SameFile(IdentityOfHandle(a.Handle())));
    EXPECT_FALSE(IdentityOfName(dir.File("none.bin")));
}

TEST(Win32ReplacementFile, ReplacesTheEarlierFileOnlyOnceCompleteAndLeavesNoTemporaryFile)
{
    TempDir dir;
    WriteFile(dir.File("out.bin"), Bytes("earlier"));
    {
        ReplacementFile file(dir.File("out.bin"));
        file.Write("new", 3);
        EXPECT_EQ(ReadText(dir.File("out.bin")), "earlier");
        EXPECT_EQ(Names(dir).size(), 2u); // the temporary file beside it
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadText(dir.File("out.bin")), "new");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.bin"});
}

TEST(Win32ReplacementFile, WithoutCommitOrOnAFailedMoveKeepsTheEarlierFileAndNoTemporaryFile)
{
    TempDir dir;
    WriteFile(dir.File("out.bin"), Bytes("earlier"));
    {
        ReplacementFile file(dir.File("out.bin"));
        file.Write("lost", 4);
    }
    EXPECT_EQ(ReadText(dir.File("out.bin")), "earlier");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.bin"});
    {
        ReplacementFile file(dir.File("out.bin"));
        file.Write("lost", 4);
        // Someone holds the file open without sharing it: the move over it fails.
        const std::wstring name = dir.Path().wstring() + L"\\out.bin";
        HANDLE holder = ::CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        try {
            file.Commit();
            ADD_FAILURE() << "moved over a file held open";
        } catch (const EFCreateError& error) {
            // Windows says the file is used by another process (Wine, that access is denied).
            const std::string message = error.what();
            EXPECT_TRUE(message.ends_with(SystemErrorText(ERROR_SHARING_VIOLATION)) || message.ends_with(SystemErrorText(ERROR_ACCESS_DENIED)))
                << message;
            EXPECT_EQ(error.ErrorNumber(), EACCES);
        }
        ::CloseHandle(holder);
    }
    EXPECT_EQ(ReadText(dir.File("out.bin")), "earlier");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.bin"});
}

TEST(Win32ReplacementFile, RefusesAFolderAndAReadOnlyFileAndChangesNothing)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder");
    WriteFile(dir.File("kept.bin"), Bytes("kept"));
    const std::wstring kept = dir.Path().wstring() + L"\\kept.bin";
    ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::tuple<std::string, std::string, int> cases[] = {
        {dir.File("folder"), SystemErrorText(ERROR_ACCESS_DENIED), EISDIR},
        {dir.File("kept.bin"), SystemErrorText(ERROR_ACCESS_DENIED), EACCES},
    };
    for (const auto& [name, reason, errorNumber] : cases) {
        try {
            ReplacementFile file(name);
            ADD_FAILURE() << name << " taken";
        } catch (const EFCreateError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.ends_with("\". " + reason)) << message;
            EXPECT_EQ(error.ErrorNumber(), errorNumber) << message;
        }
    }
    ::SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadText(dir.File("kept.bin")), "kept");
    EXPECT_EQ(Names(dir).size(), 2u);
}

// A symbolic link at the name is replaced by the new file; its target is never opened.
TEST(Win32ReplacementFile, ReplacesALinkAtTheNameAndNeverWritesItsTarget)
{
    TempDir dir;
    WriteFile(dir.File("target.bin"), Bytes("target"));
    const std::wstring link = dir.Path().wstring() + L"\\link.bin";
    const std::wstring target = dir.Path().wstring() + L"\\target.bin";
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no symbolic links here (error " << ::GetLastError() << ")";
    ReplacementFile file(dir.File("link.bin"));
    file.Write("new", 3);
    file.Commit();
    EXPECT_EQ(ReadText(dir.File("target.bin")), "target");
    EXPECT_EQ(ReadText(dir.File("link.bin")), "new");
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

// New files in a folder are made by the folder's name in Wine's Unix namespace under Wine
// (which then reads no folder to look the name up), by its own name on Windows; either way
// the file made is the file of its Windows name, in folders named in any script, and a name
// that exists is refused, never replaced.
TEST(Win32ExactNames, NewFilesAreMadeInTheFolderHeldAndNeverOverANameThatExists)
{
    const bool underWine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    TempDir dir;
    for (const std::u8string folderName : {u8"plain", u8"Прошивки", u8"固件 Ψ 😀"}) {
        const std::filesystem::path folderPath = dir.Path() / folderName;
        ASSERT_TRUE(std::filesystem::create_directory(folderPath));
        const std::string path = Utf8FromWide(folderPath.wstring());
        HANDLE folder = ::CreateFileW(folderPath.wstring().c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(folder, INVALID_HANDLE_VALUE);
        const std::string madeIn = FolderNameForNewFiles(folder, path);
        if (underWine)
            EXPECT_TRUE(madeIn.starts_with("\\\\?\\unix\\")) << madeIn;
        else
            EXPECT_EQ(madeIn, path);
        {
            ReplacementFile file(madeIn + "\\new.bin", path + "\\new.bin", ReplacementFile::NewInBatch::Yes);
            file.Write("new", 3);
            file.CommitNew();
        }
        SyncNewFiles(path);
        EXPECT_EQ(ReadWide(folderPath / "new.bin"), Bytes("new"));
        const std::string message = MessageOf<EFCreateError>(
            [&] { ReplacementFile(madeIn + "\\new.bin", path + "\\new.bin", ReplacementFile::NewInBatch::Yes); });
        EXPECT_EQ(message, "Cannot create file \"" + path + "\\new.bin\". " + SystemErrorText(ERROR_FILE_EXISTS));
        {
            ReplacementFile dropped(madeIn + "\\dropped.bin", path + "\\dropped.bin", ReplacementFile::NewInBatch::Yes);
            dropped.Write("lost", 4);
        }
        EXPECT_EQ(ReadWide(folderPath / "new.bin"), Bytes("new"));
        EXPECT_FALSE(std::filesystem::exists(folderPath / "dropped.bin"));
        ::CloseHandle(folder);
    }
}

// A link at a new file's name, to a file or to nothing, is refused as any name that exists
// is, and its target never opened.
TEST(Win32ExactNames, ANewFileIsNeverMadeThroughALinkAtItsName)
{
    TempDir dir;
    WriteFile(dir.File("target.bin"), Bytes("target"));
    const std::string path = Utf8FromWide(dir.Path().wstring());
    HANDLE folder = ::CreateFileW(dir.Path().wstring().c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const std::string madeIn = FolderNameForNewFiles(folder, path);
    ::CloseHandle(folder);
    for (const std::wstring target : {L"target.bin", L"missing.bin"}) {
        const std::wstring link = dir.Path().wstring() + L"\\to-" + target;
        const bool made = ::CreateSymbolicLinkW(link.c_str(), (dir.Path().wstring() + L"\\" + target).c_str(),
                                                SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        if (!made || (target == L"target.bin" && ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES))
            GTEST_SKIP() << "no symbolic links here (error " << ::GetLastError() << ")";
        const std::string name = "\\to-" + Utf8FromWide(target);
        EXPECT_THROW(ReplacementFile(madeIn + name, path + name, ReplacementFile::NewInBatch::Yes), EFCreateError);
    }
    EXPECT_EQ(ReadFile(dir.File("target.bin")), Bytes("target"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing.bin"));
}

// Save Block's names: the file name written is the name with ".bin", so "v1." is "v1..bin".
// A name Windows would refuse or take for a device raises the file-creation error with why,
// and writes nothing; a name that is a path is skipped without a word, as on every system.
TEST(Win32ExtractBlock, WritesWhatWindowsTakesAndRefusesTheRestWithTheReason)
{
    TempDir dir;
    WriteFile(dir.File("image.bin"), std::vector<std::uint8_t>(256, 0x5A));
    WorkingDirectory inside(dir.Path());
    for (const std::string name : {"v1.", "..", ".", "trail ", "plain"}) {
        EXPECT_TRUE(ExtractBlock(dir.File("image.bin"), 0, 64, name)) << name;
        EXPECT_EQ(ReadFile(dir.File(name + ".bin")).size(), 64u) << name;
    }
    const std::string folder = std::filesystem::current_path().string();
    const std::pair<std::string, std::string> refused[] = {
        {"CON", "A name of a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9) cannot be a file name on Windows"},
        {"x|y", "A name holding <, >, \", |, ? or * cannot be a file name on Windows"},
        {"what?", "A name holding <, >, \", |, ? or * cannot be a file name on Windows"},
        {"tab\there", "A name holding a control character cannot be a file name on Windows"},
    };
    for (const auto& [name, reason] : refused) {
        const std::string message = MessageOf<EFCreateError>([&] { ExtractBlock(dir.File("image.bin"), 0, 64, name); });
        EXPECT_EQ(message, "Cannot create file \"" + folder + "\\" + name + ".bin\". " + reason);
    }
    EXPECT_FALSE(ExtractBlock(dir.File("image.bin"), 0, 64, "a/b"));
    EXPECT_EQ(Names(dir).size(), 6u); // the image and the five files
}

} // namespace
