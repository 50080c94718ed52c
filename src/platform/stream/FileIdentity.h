#pragma once

#include "platform/stream/FileHandle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quarnet {

// Which file a name or an open stream stands for, and who may read it: on POSIX the device
// and inode, the mode, owner and group; on Windows the volume's serial number and the file's
// index, and its attributes.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint32_t Mode = 0;
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;

    bool SameFile(const FileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a name leads to (following links), or none when it leads nowhere.
std::optional<FileIdentity> IdentityOfName(const std::string& fileName);
// The identity of an open file.
FileIdentity IdentityOfHandle(FileHandle handle);

} // namespace quarnet
