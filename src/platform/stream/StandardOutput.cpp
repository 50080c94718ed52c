#include "platform/stream/StandardOutput.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quarnet {

bool StandardOutputIsTerminal()
{
    return ::isatty(1) == 1;
}

std::optional<FileIdentity> IdentityOfStandardOutput()
{
    struct stat info {};
    if (::fstat(1, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_mode, info.st_uid, info.st_gid};
}

void MakeStandardOutputBinary()
{
}

} // namespace quarnet
