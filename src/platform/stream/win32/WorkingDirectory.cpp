/*
 * Makes file names absolute and creates or enters directories, throwing EPlatformError with the
 * system's reason on failure. Names cross to UTF-16 only at the system calls.
 */
#include "platform/stream/WorkingDirectory.h"

#include "platform/stream/FileError.h"
#include "platform/error/PlatformError.h"
#include "platform/stream/win32/SystemErrors.h"
#include "platform/stream/win32/WideNames.h"

#include <windows.h>

namespace quarnet {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// "C:\...", "C:/..." or "\\server\share\...". A drive-relative "C:x" or a rooted "\x" is made
// absolute by the system's rules.
bool IsAbsolute(const std::string& name)
{
    return (name.size() >= 3 && name[1] == ':' && IsSeparator(name[2])) ||
           (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]));
}

std::string CurrentDirectory()
{
    // Measured with its terminating null, but written without it: "C:\a" gives 5, then 4. A second
    // result not below the first means failure or a directory that changed to a longer one
    // meanwhile, and yields an empty string.
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(length, L'\0');
    const DWORD written = ::GetCurrentDirectoryW(length, wide.data());
    wide.resize(written < length ? written : 0);
    return Utf8FromWide(wide);
}

} // namespace

// As on POSIX, only "." elements are dropped: ".." and links stay as given.
std::string AbsoluteFileName(const std::string& fileName)
{
    if (fileName.empty() || IsAbsolute(fileName))
        return fileName;
    if ((fileName.size() >= 2 && fileName[1] == ':') || IsSeparator(fileName[0]))
        return ExpandFileName(fileName);
    std::string rest = fileName;
    // Each pass drops one leading "." with all separators after it: ".\\.\a" becomes ".\a", then
    // "a". A name of only ".\" becomes empty, so the result is the folder with its closing
    // separator.
    while (rest.size() >= 2 && rest[0] == '.' && IsSeparator(rest[1]))
        rest.erase(0, rest.find_first_not_of("\\/", 1));
    std::string folder = CurrentDirectory();
    // A drive root such as "C:\" already ends in a separator.
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += '\\';
    return folder + (rest == "." ? std::string() : rest);
}

void MakeDirectory(const std::string& dir)
{
    // A name that already exists counts as success, whatever kind of entry holds it.
    if (::CreateDirectoryW(WideFileName(dir).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return;
    // Saved before ExpandFileName, whose own system calls could replace it.
    const DWORD code = ::GetLastError();
    const std::string path = ExpandFileName(dir);
    throw EPlatformError(FileErrorText{"Cannot create directory \"" + path + "\". " + SystemErrorText(code), path, ErrnoOfSystemError(code)});
}

void ChangeDirectory(const std::string& dir)
{
    if (::SetCurrentDirectoryW(WideFileName(dir).c_str()))
        return;
    const DWORD code = ::GetLastError();
    const std::string path = ExpandFileName(dir);
    throw EPlatformError(FileErrorText{"Cannot change to directory \"" + path + "\". " + SystemErrorText(code), path, ErrnoOfSystemError(code)});
}

} // namespace quarnet
