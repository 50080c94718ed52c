#include "platform/stream/FileIdentity.h"

#include "platform/stream/win32/WideNames.h"

#include <windows.h>

namespace quarnet {

// The volume and the file's index name the file; its attributes (read-only, hidden) stand
// for who may do what with it.
FileIdentity IdentityOfHandle(FileHandle handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return {};
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
            info.dwFileAttributes, 0, 0};
}

// As stat does, the name is followed through links to the file they lead to.
std::optional<FileIdentity> IdentityOfName(const std::string& fileName)
{
    HANDLE handle = ::CreateFileW(WideFileName(fileName).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                        info.dwFileAttributes, 0, 0};
}

} // namespace quarnet
