#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace quarnet {

// Which file a name or an open stream stands for, and who may read it.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;

    bool SameFile(const FileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a name leads to (following links), or none when it leads nowhere.
std::optional<FileIdentity> IdentityOfName(const std::string& fileName);
// The identity of an open file.
FileIdentity IdentityOfHandle(int handle);

} // namespace quarnet
