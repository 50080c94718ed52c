#pragma once

#include <cstdint>
#include <optional>

namespace quarnet {

// What the destination folder's file system has room for, read once (statvfs; on Windows
// GetDiskFreeSpaceExW, with the cluster as the block and no count of files): its block
// size (f_frsize, else f_bsize) and the blocks and files (inodes) free to the user. A file
// system that does not tell sets no bound.
struct FolderRoom {
    std::uint64_t BlockSize = 0;
    std::optional<std::uint64_t> FreeBytes;
    std::optional<std::uint64_t> FreeFiles;

    static FolderRoom Of(const char* folder);
};

} // namespace quarnet
