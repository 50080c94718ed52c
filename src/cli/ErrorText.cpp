#include "cli/ErrorText.h"

#include "edit/EditError.h"
#include "platform/error/PlatformError.h"
#include "cli/ShownText.h"

#include <new>

namespace quarnet {

namespace {

// The message shown as the rest shows, but for the path it quotes, shown as a path.
std::string WithQuotedPath(const std::string& message, const std::string& path, ShowAs rest)
{
    if (!path.empty()) {
        const std::string quoted = '"' + path + '"';
        const std::size_t at = message.find(quoted);
        if (at != std::string::npos) {
            return Shown(std::string_view(message).substr(0, at), rest) + Quoted(path, ShowAs::Path) +
                   Shown(std::string_view(message).substr(at + quoted.size()), rest);
        }
    }
    return Shown(message, rest);
}

} // namespace

std::string ErrorText(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return "Out of memory";
    // An edit's message holds the texts of an image or manifest: bytes, shown as such.
    if (const auto* edit = dynamic_cast<const EEditError*>(&error))
        return WithQuotedPath(edit->Message(), edit->QuotedPath(), ShowAs::ImageText);
    const auto* platform = dynamic_cast<const EPlatformError*>(&error);
    return WithQuotedPath(error.what(), platform != nullptr ? platform->QuotedPath() : std::string(), ShowAs::Path);
}

} // namespace quarnet
