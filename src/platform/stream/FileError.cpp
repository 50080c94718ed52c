/*
 * Builds the texts of file errors. The errno overload of FileErrorMessage gets its reason from
 * ReasonText, lets the other overload assemble the message, and then adds the number, which that
 * one leaves at 0.
 */
#include "platform/stream/FileError.h"

#include <cerrno>
#include <cstring>

namespace quarnet {

std::string TrimReasonText(std::string text)
{
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        // Compared as unsigned, so bytes from 0x80 up, such as the end of a UTF-8 character in a
        // translated message, are kept.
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

std::string NonRegularFileReason(bool directory)
{
    return directory ? ReasonText(EISDIR) : std::string("Not a regular file");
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
