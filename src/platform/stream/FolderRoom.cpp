#include "platform/stream/FolderRoom.h"

#include <sys/statvfs.h>

namespace quarnet {

FolderRoom FolderRoom::Of(const char* folder)
{
    FolderRoom room;
    struct statvfs info {};
    if (::statvfs(folder, &info) != 0)
        return room;
    room.BlockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    room.FreeBytes = std::uint64_t{info.f_bavail} * info.f_frsize;
    // A file system with no inode table of its own (f_files 0) counts no files.
    if (info.f_files != 0)
        room.FreeFiles = std::uint64_t{info.f_favail};
    return room;
}

} // namespace quarnet
