#include "WriteBudget.h"

#include <sys/statvfs.h>

namespace {

std::string Files(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

} // namespace

std::optional<std::string> RefuseToWrite(std::uint64_t totalBytes, std::uint64_t fileCount, std::uint64_t maxBytes)
{
    const std::string asked = "extract would write " + std::to_string(totalBytes) + " bytes in " + Files(fileCount);
    if (totalBytes > maxBytes)
        return asked + ", more than the limit of " + std::to_string(maxBytes) +
               " bytes; nothing was written (--max-bytes raises the limit)";
    struct statvfs folder {};
    if (::statvfs(".", &folder) == 0) {
        const std::uint64_t free = std::uint64_t{folder.f_bavail} * folder.f_frsize;
        if (totalBytes > free)
            return asked + ", more than the " + std::to_string(free) +
                   " bytes free in the destination folder; nothing was written";
    }
    return std::nullopt;
}
