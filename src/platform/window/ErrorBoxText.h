#pragma once

#include <string>
#include <string_view>

namespace quarnet {

// The text the error box shows for an error message: the message with a period appended,
// unless it is empty or its last byte is "." or below it (a space, for instance).
inline std::string ErrorBoxBytes(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace quarnet
