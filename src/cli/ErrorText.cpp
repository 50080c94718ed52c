#include "cli/ErrorText.h"

#include "platform/stream/PlatformError.h"
#include "cli/ShownText.h"

#include <new>

namespace quarnet {

std::string ErrorText(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return "Out of memory";
    const std::string message = error.what();
    const auto* platform = dynamic_cast<const EPlatformError*>(&error);
    if (platform != nullptr && !platform->QuotedPath().empty()) {
        const std::string quoted = '"' + platform->QuotedPath() + '"';
        const std::size_t at = message.find(quoted);
        if (at != std::string::npos) {
            return Shown(std::string_view(message).substr(0, at), ShowAs::Path) +
                   Quoted(platform->QuotedPath(), ShowAs::Path) +
                   Shown(std::string_view(message).substr(at + quoted.size()), ShowAs::Path);
        }
    }
    return Shown(message, ShowAs::Path);
}

} // namespace quarnet
