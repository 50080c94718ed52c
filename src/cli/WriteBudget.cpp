#include "WriteBudget.h"

#include <fmt/format.h>

#include <sys/statvfs.h>

std::optional<std::string> RefuseToWrite(std::uint64_t totalBytes, std::uint64_t fileCount, std::uint64_t maxBytes)
{
    const std::string asked =
        fmt::format("extract would write {} bytes in {} {}", totalBytes, fileCount, fileCount == 1 ? "file" : "files");
    if (totalBytes > maxBytes)
        return fmt::format("{}, more than the limit of {} bytes; nothing was written (--max-bytes raises the limit)",
                           asked, maxBytes);
    struct statvfs folder {};
    if (::statvfs(".", &folder) == 0) {
        const std::uint64_t free = std::uint64_t{folder.f_bavail} * folder.f_frsize;
        if (totalBytes > free)
            return fmt::format("{}, more than the {} bytes free in the destination folder; nothing was written", asked,
                               free);
    }
    return std::nullopt;
}
