#include "platform/stream/FileError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnet {

std::string TrimReasonText(std::string text)
{
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last > 32 && last != '.')
            break;
        text.pop_back();
    }
    return text;
}

std::string ReasonText(int errorNumber)
{
    return TrimReasonText(std::strerror(errorNumber));
}

int WriteAll(int handle, const void* bytes, std::size_t count) noexcept
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const ssize_t put = ::write(handle, at, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    return 0;
}

std::string NonRegularFileReason(mode_t mode)
{
    return S_ISDIR(mode) ? ReasonText(EISDIR) : std::string("Not a regular file");
}

std::string ExpandFileName(const std::string& fileName)
{
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(fileName), ignored);
    if (absolute.empty())
        return fileName;
    return absolute.lexically_normal().string();
}

FileErrorText FileErrorMessage(std::string_view verb, const std::string& fileName, std::string_view reason)
{
    FileErrorText text{"Cannot ", ExpandFileName(fileName), 0};
    text.Message += verb;
    text.Message += " file \"";
    text.Message += text.Path;
    text.Message += "\". ";
    text.Message += reason;
    return text;
}

FileErrorText FileErrorMessage(std::string_view verb, const std::string& fileName, int errorNumber)
{
    FileErrorText text = FileErrorMessage(verb, fileName, ReasonText(errorNumber));
    text.ErrorNumber = errorNumber;
    return text;
}

} // namespace quarnet
