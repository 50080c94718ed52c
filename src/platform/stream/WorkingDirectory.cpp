/*
 * Makes names absolute by text alone, and wraps mkdir and chdir so that a failure raises
 * EPlatformError with the expanded path and the system's reason.
 */
#include "platform/stream/WorkingDirectory.h"

#include "platform/stream/FileError.h"
#include "platform/error/PlatformError.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnet {

namespace fs = std::filesystem;

std::string AbsoluteFileName(const std::string& fileName)
{
    if (fileName.empty())
        return fileName;
    const fs::path absolute = fs::absolute(fs::path(fileName));
    fs::path kept;
    // With working directory /w, "./a/./b" becomes "/w/a/b", while "a/." keeps its last element
    // and becomes "/w/a/.".
    for (auto element = absolute.begin(); element != absolute.end(); ++element) {
        const bool last = std::next(element) == absolute.end();
        if (*element == "." && !last)
            continue;
        kept /= *element;
    }
    return kept.string();
}

void MakeDirectory(const std::string& dir)
{
    // EEXIST passes whatever holds the name, a regular file included.
    if (::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST)
        return;
    // Saved first, since expanding the path may change errno.
    const int error = errno;
    const std::string path = ExpandFileName(dir);
    throw EPlatformError(FileErrorText{"Cannot create directory \"" + path + "\". " + ReasonText(error), path});
}

void ChangeDirectory(const std::string& dir)
{
    if (::chdir(dir.c_str()) == 0)
        return;
    const int error = errno;
    const std::string path = ExpandFileName(dir);
    throw EPlatformError(FileErrorText{"Cannot change to directory \"" + path + "\". " + ReasonText(error), path});
}

} // namespace quarnet
