/*
 * Holds the parts of the file error helpers that rest on system calls, system error numbers and
 * the current directory.
 */
#include "platform/stream/FileError.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace quarnet {

int WriteAll(int descriptor, const void* bytes, std::size_t count) noexcept
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const ssize_t put = ::write(descriptor, at, count);
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would keep the loop going forever, so it is
        // reported as a full disk.
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return 0;
}

bool IsOutOfRoomError(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

std::string ExpandFileName(const std::string& fileName)
{
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(fileName), ignored);
    // Empty when the name cannot be made absolute, for instance because the current directory is
    // gone; the name is then shown as given.
    if (absolute.empty())
        return fileName;
    return absolute.lexically_normal().string();
}

} // namespace quarnet
