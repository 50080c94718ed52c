#include "platform/stream/ReplacementFile.h"

#include "platform/stream/FileError.h"
#include "platform/stream/win32/SystemErrors.h"
#include "platform/stream/win32/WideNames.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>
#include <utility>
#include <windows.h>

namespace quarnet {

namespace {


[[noreturn]] void RaiseCreateError(const std::string& fileName, std::string_view reason)
{
    throw EFCreateError(FileErrorMessage("create", fileName, reason));
}

// The system's text for code, with its errno or a closer one.
[[noreturn]] void RaiseCreateError(const std::string& fileName, unsigned long code, int errorNumber)
{
    throw EFCreateError(SystemFileError("create", fileName, code, errorNumber));
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, unsigned long code)
{
    throw EFCreateError(SystemFileError("create", fileName, code));
}

// The folder part keeps its separator ("C:\", "dir\"), so the temporary name is that plus a
// plain name; an empty one is the working directory.
std::pair<std::string, std::string> SplitFolder(const std::string& fileName)
{
    const std::size_t at = fileName.find_last_of("\\/:");
    if (at == std::string::npos)
        return {{}, fileName};
    return {fileName.substr(0, at + 1), fileName.substr(at + 1)};
}

// Refuses a name that holds what the new file must not replace. The name is looked at as
// itself: a symbolic link or junction there is a reparse point, opened as such and never
// followed, and it is replaced like a file.
void RefuseUnreplaceable(const std::string& fileName, const std::string& baseName)
{
    if (baseName.empty())
        RaiseCreateError(fileName, ERROR_ACCESS_DENIED, EISDIR);
    HANDLE handle = ::CreateFileW(WideFileName(fileName).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return;
        RaiseCreateError(fileName, error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info);
    const DWORD type = ::GetFileType(handle);
    const DWORD error = known ? 0 : ::GetLastError();
    ::CloseHandle(handle);
    if (!known)
        RaiseCreateError(fileName, error);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return;
    // What the system says when a folder is opened to be written as a file.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        RaiseCreateError(fileName, ERROR_ACCESS_DENIED, EISDIR);
    if (type != FILE_TYPE_DISK)
        RaiseCreateError(fileName, NonRegularFileReason(false));
    // Someone made it read-only: it is kept, as POSIX keeps a file no one may write.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        RaiseCreateError(fileName, ERROR_ACCESS_DENIED);
}

NotOnDiskWarning NotOnDiskWarningSink = nullptr;

constexpr std::size_t FlushThreads = 32;

// The files CommitNew put in place, for SyncNewFiles.
std::mutex NewFilesLock;
std::vector<std::wstring> NewFiles;

} // namespace

ReplacementFile::ReplacementFile(std::string fileName)
    : fileName_(std::move(fileName))
{
    auto [folderName, baseName] = SplitFolder(fileName_);
    baseName_ = std::move(baseName);
    RefuseUnreplaceable(fileName_, baseName_);
    // CREATE_NEW refuses any name that exists, links included, so the file is our own.
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::string name = folderName + NewTemporaryName();
        HANDLE handle = ::CreateFileW(WideFileName(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            temporaryName_ = std::move(name);
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS)
            RaiseCreateError(fileName_, error);
    }
    RaiseCreateError(fileName_, ERROR_FILE_EXISTS);
}

ReplacementFile::ReplacementFile(FileHandle, std::string, std::string fileName)
    : ReplacementFile(std::move(fileName))
{
}

ReplacementFile::ReplacementFile(FileHandle, std::string, std::string fileName, NewInBatch)
    : ReplacementFile(fileName, fileName, NewInBatch::Yes)
{
}

ReplacementFile::ReplacementFile(std::string madeAs, std::string fileName, NewInBatch)
    : fileName_(std::move(fileName))
    , atFinalName_(true)
{
    HANDLE handle = ::CreateFileW(WideFileName(madeAs).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        RaiseCreateError(fileName_, ::GetLastError());
    handle_ = handle;
    temporaryName_ = std::move(madeAs); // ours until committed: removed when it is not
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

void ReplacementFile::Discard() noexcept
{
    if (handle_ != NoFileHandle)
        ::CloseHandle(std::exchange(handle_, NoFileHandle));
    if (!temporaryName_.empty())
        ::DeleteFileW(WideFileName(std::exchange(temporaryName_, {})).c_str());
}

void ReplacementFile::Write(const void* buffer, std::size_t count)
{
    const auto* at = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        DWORD put = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        if (!::WriteFile(handle_, at, piece, &put, nullptr))
            throw EWriteError(LastSystemFileError("write", fileName_));
        if (put == 0)
            throw EWriteError(SystemFileError("write", fileName_, ERROR_DISK_FULL));
        at += put;
        count -= put;
    }
}

bool ReplacementFile::Commit()
{
    try {
        PutInPlace();
    } catch (...) {
        Discard();
        throw;
    }
    Discard();
    return true;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on disk: nothing is left to sync.
void ReplacementFile::PutInPlace()
{
    if (!::FlushFileBuffers(handle_))
        throw EWriteError(LastSystemFileError("write", fileName_));
    if (!::CloseHandle(std::exchange(handle_, NoFileHandle)))
        throw EWriteError(LastSystemFileError("write", fileName_));
    if (!::MoveFileExW(WideFileName(temporaryName_).c_str(), WideFileName(fileName_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseCreateError(fileName_, ::GetLastError());
    temporaryName_.clear();
}

// The move refuses a name that exists (made with NewInBatch, the file is in place already).
// The file is flushed by SyncNewFiles, with the others
// of its batch: a flush per file as it is made (FlushFileBuffers, and a move that writes
// through) made 2,000 blocks take minutes under Wine.
void ReplacementFile::CommitNew()
{
    try {
        if (!::CloseHandle(std::exchange(handle_, NoFileHandle)))
            throw EWriteError(LastSystemFileError("write", fileName_));
        // Flushed later by the name it was made by.
        std::wstring name = WideFileName(atFinalName_ ? temporaryName_ : fileName_);
        if (!atFinalName_ && !::MoveFileExW(WideFileName(temporaryName_).c_str(), name.c_str(), 0))
            RaiseCreateError(fileName_, ::GetLastError());
        temporaryName_.clear();
        const std::lock_guard lock(NewFilesLock);
        NewFiles.push_back(std::move(name));
    } catch (...) {
        Discard();
        throw;
    }
    Discard();
}

namespace {

// Opens the file again and flushes it; 0, or the system's code of the failure.
DWORD FlushFile(const std::wstring& name) noexcept
{
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
    const DWORD error = flushed ? 0 : ::GetLastError();
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return error;
}

} // namespace

// Windows has no sync of a folder or a file system a user may ask for: each file is opened
// again and flushed. Flushes made at the same time share the disk's cache flushes (one
// after another, each waits for the disk), so several threads flush the batch.
void SyncNewFiles(const std::string& folderName)
{
    std::vector<std::wstring> files;
    {
        const std::lock_guard lock(NewFilesLock);
        files.swap(NewFiles);
    }
    std::atomic<std::size_t> next = 0;
    std::atomic<DWORD> failure = 0;
    const auto flushSome = [&] {
        for (std::size_t i = next++; i < files.size() && failure == 0; i = next++)
            if (const DWORD error = FlushFile(files[i]); error != 0)
                failure = error;
    };
    {
        std::vector<std::jthread> threads;
        const std::size_t count = std::min<std::size_t>(FlushThreads, files.size() / 8);
        for (std::size_t i = 1; i < count; ++i)
            threads.emplace_back(flushSome);
        flushSome();
    }
    if (failure != 0)
        throw EWriteError(SystemFileError("write", folderName, failure));
}

void SetNotOnDiskWarning(NotOnDiskWarning warning)
{
    NotOnDiskWarningSink = warning;
}

} // namespace quarnet
