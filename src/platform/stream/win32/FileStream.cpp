#include "platform/stream/FileStream.h"

#include "platform/stream/FileError.h"
#include "platform/stream/win32/SystemErrors.h"
#include "platform/stream/win32/WideNames.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <windows.h>

namespace quarnet {

namespace {

[[noreturn]] void RaiseOpenError(const std::string& fileName, std::string_view reason)
{
    throw EFOpenError(FileErrorMessage("open", fileName, reason));
}

// ReadFile takes at most a DWORD of bytes at once.
constexpr std::size_t MostPerRead = 1u << 30;

} // namespace

bool FileStream::LocksItsFile() noexcept
{
    return true;
}

// A folder is told apart before anything is opened, as POSIX tells it ("Is a directory").
// Only a file on a disk is an image: the console, the NUL device, pipes and the like open
// as something else (GetFileType), and are closed again at once. Other programs may read
// the file meanwhile but neither change, rename nor delete it while it is open.
FileStream FileStream::OpenRead(const std::string& fileName)
{
    const std::wstring name = WideFileName(fileName);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    // The system's word for a folder opened as a file, with the errno that tells what it is.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EFOpenError(SystemFileError("open", fileName, ERROR_ACCESS_DENIED, EISDIR));
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFOpenError(LastSystemFileError("open", fileName));
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        RaiseOpenError(fileName, NonRegularFileReason(false));
    }
    return FileStream(handle, fileName);
}

FileStream::FileStream(FileHandle handle, std::string fileName)
    : handle_(handle)
    , fileName_(std::move(fileName))
{
}

FileStream::FileStream(FileStream&& other) noexcept
    : handle_(std::exchange(other.handle_, NoFileHandle))
    , fileName_(std::move(other.fileName_))
{
}

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    if (this != &other) {
        if (handle_ != NoFileHandle)
            ::CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, NoFileHandle);
        fileName_ = std::move(other.fileName_);
    }
    return *this;
}

FileStream::~FileStream()
{
    if (handle_ != NoFileHandle)
        ::CloseHandle(handle_);
}

std::size_t FileStream::Read(void* buffer, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(count - done, MostPerRead));
        if (!::ReadFile(handle_, bytes + done, wanted, &got, nullptr))
            throw EReadError(LastSystemFileError("read", fileName_));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// A read at an offset moves the position of a synchronous handle: it is put back after.
std::size_t FileStream::ReadAt(void* buffer, std::size_t count, std::uint64_t offset)
{
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(handle_, LARGE_INTEGER{}, &position, FILE_CURRENT))
        throw EReadError(LastSystemFileError("read", fileName_));
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    DWORD failure = 0;
    while (done < count) {
        OVERLAPPED at{};
        const std::uint64_t from = offset + done;
        at.Offset = static_cast<DWORD>(from & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(count - done, MostPerRead));
        if (!::ReadFile(handle_, bytes + done, wanted, &got, &at)) {
            if (const DWORD error = ::GetLastError(); error != ERROR_HANDLE_EOF)
                failure = error;
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    ::SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN);
    if (failure != 0)
        throw EReadError(SystemFileError("read", fileName_, failure));
    return done;
}

void FileStream::Seek(std::uint64_t position)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(position);
    if (!::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN))
        throw EReadError(LastSystemFileError("read", fileName_));
}

std::uint64_t FileStream::Size() const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size))
        throw EReadError(LastSystemFileError("read", fileName_));
    return size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

void FileStream::Close()
{
    const FileHandle handle = std::exchange(handle_, NoFileHandle);
    if (handle != NoFileHandle && !::CloseHandle(handle))
        throw EWriteError(LastSystemFileError("close", fileName_));
}

} // namespace quarnet
