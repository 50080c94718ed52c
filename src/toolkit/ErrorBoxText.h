#pragma once

#include "toolkit/Abort.h"

#include <exception>
#include <new>
#include <optional>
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

// What the error box says for an exception that escaped an event handler: nothing for
// EAbort, the silent end of a cancelled command; "Out of memory" for std::bad_alloc, whose
// own text tells the user nothing; else the exception's message.
inline std::optional<std::string> ErrorBoxMessage(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error) != nullptr)
        return std::nullopt;
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return ErrorBoxBytes("Out of memory");
    return ErrorBoxBytes(error.what());
}

} // namespace quarnet
