#include "platform/stream/StandardOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnet {

std::optional<FileIdentity> IdentityOfStandardOutput()
{
    struct stat info {};
    if (::fstat(1, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_mode, info.st_uid, info.st_gid};
}

void ReserveStandardStreams()
{
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the one closed: the streams below it are open.
        const int reserved = ::open("/dev/null", stream == 0 ? O_WRONLY : O_RDONLY);
        if (reserved >= 0 && reserved != stream)
            ::close(reserved);
    }
}

void MakeStandardOutputBinary()
{
}

} // namespace quarnet
