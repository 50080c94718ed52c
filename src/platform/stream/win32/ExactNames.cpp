#include "platform/stream/win32/ExactNames.h"

#include "platform/stream/win32/WideNames.h"

#include <optional>

namespace quarnet {

namespace {

// Wine's kernel32 gives a Windows name's Unix name (allocated on the process heap); Windows'
// kernel32 has no such function.
using UnixFileNameOf = char*(__cdecl*)(const wchar_t*);

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return information;
}

bool IsSameFolder(HANDLE folder, const std::wstring& name)
{
    HANDLE other = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    const auto held = InformationOf(folder);
    const auto found = InformationOf(other);
    ::CloseHandle(other);
    return held && found && (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && held->dwVolumeSerialNumber == found->dwVolumeSerialNumber && held->nFileIndexHigh == found->nFileIndexHigh
        && held->nFileIndexLow == found->nFileIndexLow;
}

// The folder's name in Wine's Unix namespace: its Unix name (in the Unix locale's UTF-8, as
// Wine writes names here; anything else is not turned back), "/" as "\".
std::optional<std::wstring> UnixNamespaceName(HANDLE folder)
{
    const auto unixFileNameOf = reinterpret_cast<UnixFileNameOf>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileNameOf == nullptr)
        return std::nullopt;
    std::wstring windowsName(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(folder, windowsName.data(), static_cast<DWORD>(windowsName.size()), 0);
    if (length >= windowsName.size()) {
        windowsName.resize(length);
        length = ::GetFinalPathNameByHandleW(folder, windowsName.data(), static_cast<DWORD>(windowsName.size()), 0);
    }
    if (length == 0 || length >= windowsName.size())
        return std::nullopt;
    windowsName.resize(length);
    char* unixName = unixFileNameOf(windowsName.c_str());
    if (unixName == nullptr)
        return std::nullopt;
    const std::string bytes = unixName;
    ::HeapFree(::GetProcessHeap(), 0, unixName);
    if (bytes.empty() || bytes.front() != '/')
        return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    const int wideLength = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wideLength <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), wideLength);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    while (wide.size() > 1 && wide.back() == L'\\')
        wide.pop_back();
    return L"\\\\?\\unix" + wide;
}

} // namespace

std::string FolderNameForNewFiles(HANDLE folder, const std::string& path)
{
    // A "\" inside a Unix name, or a name in another encoding, leads elsewhere or nowhere:
    // the check of identity sends those back to path.
    if (const auto name = UnixNamespaceName(folder); name && IsSameFolder(folder, *name))
        return Utf8FromWide(*name);
    return path;
}

} // namespace quarnet
