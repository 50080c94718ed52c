/*
 * Turns Windows error codes into the two things callers need: an errno value to test and a message
 * to show. The SystemFileError overloads join both into one FileErrorText, and LastSystemFileError
 * feeds them the calling thread's last error. That value lasts only until another system call
 * replaces it, so ask for it right after the failure.
 */
#include "platform/stream/win32/SystemErrors.h"

#include "platform/stream/FileError.h"
#include "platform/stream/win32/WideNames.h"

#include <cerrno>
#include <string>
#include <windows.h>

namespace quarnet {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

} // namespace

// Several codes share one errno, so the mapping cannot be reversed: a sharing violation and a
// denied access both give EACCES. A caller that must tell them apart has to keep the code.
int ErrnoOfSystemError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case DiskQuotaExceeded:
        return ENOSPC;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    default:
        return EIO;
    }
}

int LastSystemErrno()
{
    return ErrnoOfSystemError(::GetLastError());
}

std::string SystemErrorText(unsigned long code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a new buffer's address through this argument, hence
    // the cast. IGNORE_INSERTS leaves marks such as %1 in the text, as no arguments are passed for
    // them.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text)
        reason = TrimReasonText(Utf8FromWide(std::wstring_view(text, length)));
    if (text)
        ::LocalFree(text);
    // Empty both when the lookup failed and when trimming left nothing; code 1295 would then read
    // "Error 1295".
    return reason.empty() ? "Error " + std::to_string(code) : reason;
}

FileErrorText SystemFileError(std::string_view verb, const std::string& fileName, unsigned long code, int errorNumber)
{
    FileErrorText text = FileErrorMessage(verb, fileName, SystemErrorText(code));
    text.ErrorNumber = errorNumber;
    return text;
}

FileErrorText SystemFileError(std::string_view verb, const std::string& fileName, unsigned long code)
{
    return SystemFileError(verb, fileName, code, ErrnoOfSystemError(code));
}

FileErrorText LastSystemFileError(std::string_view verb, const std::string& fileName)
{
    // Taken before anything else can change it.
    const DWORD code = ::GetLastError();
    return SystemFileError(verb, fileName, code);
}

} // namespace quarnet
