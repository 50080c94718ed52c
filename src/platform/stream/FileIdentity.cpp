/*
 * Turns what stat and fstat report into a FileIdentity through one shared conversion, so that an
 * identity taken by name and one taken from an open descriptor compare field by field.
 */
#include "platform/stream/FileIdentity.h"

#include <sys/stat.h>

namespace quarnet {

namespace {

FileIdentity FromStat(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_mode, info.st_uid, info.st_gid};
}

} // namespace

std::optional<FileIdentity> IdentityOfName(const std::string& fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return std::nullopt;
    return FromStat(info);
}

FileIdentity IdentityOfHandle(FileHandle handle)
{
    struct stat info {};
    ::fstat(handle, &info);
    return FromStat(info);
}

} // namespace quarnet
