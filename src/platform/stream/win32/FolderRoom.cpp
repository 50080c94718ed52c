/*
 * Finds how many bytes may still be written in a folder and the cluster size of its volume; a
 * query that fails throws nothing and leaves its field as FolderRoom sets it up.
 */
#include "platform/stream/FolderRoom.h"

#include "platform/stream/win32/WideNames.h"

#include <string>
#include <windows.h>

namespace quarnet {

FolderRoom FolderRoom::Of(const char* folder)
{
    FolderRoom room;
    const std::wstring name = WideFileName(folder);
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(name.c_str(), &available, nullptr, nullptr))
        return room;
    room.FreeBytes = available.QuadPart;
    // The cluster, which every file takes whole, from the volume the folder is on.
    wchar_t volume[MAX_PATH] = {};
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    // The cluster query wants a volume's root, not a folder, so that is looked up first; 8 sectors
    // of 512 bytes give 4096.
    if (::GetVolumePathNameW(name.c_str(), volume, MAX_PATH) &&
        ::GetDiskFreeSpaceW(volume, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        room.BlockSize = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    return room;
}

} // namespace quarnet
