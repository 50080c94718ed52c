#include "ContentSniffer.h"

#include <magic.h>

#include <string>

namespace {

// Compressed data is named, never unpacked; the rest of libmagic's tests all run. The
// description may quote bytes of the data: libmagic gives them raw, and whoever shows the
// description escapes them as it escapes every text from an image.
constexpr int DescriptionFlags = MAGIC_RAW;
constexpr int MimeFlags = MAGIC_MIME_TYPE;

} // namespace

ContentSniffer& ContentSniffer::Shared()
{
    static ContentSniffer sniffer;
    return sniffer;
}

ContentSniffer::ContentSniffer()
    : magic_(magic_open(DescriptionFlags))
{
    if (magic_ == nullptr)
        throw EMagicDatabaseError("Cannot start libmagic");
    if (magic_load(magic_, nullptr) != 0) {
        const char* reason = magic_error(magic_);
        const std::string message = std::string("Cannot load the magic database. ") + (reason != nullptr ? reason : "");
        magic_close(magic_);
        throw EMagicDatabaseError(message);
    }
}

ContentSniffer::~ContentSniffer()
{
    magic_close(magic_);
}

std::optional<ContentType> ContentSniffer::Sniff(const std::uint8_t* bytes, std::size_t count)
{
    magic_setflags(magic_, MimeFlags);
    const char* mime = magic_buffer(magic_, bytes, count);
    if (mime == nullptr)
        return std::nullopt;
    ContentType type{mime, {}};
    magic_setflags(magic_, DescriptionFlags);
    const char* description = magic_buffer(magic_, bytes, count);
    if (description == nullptr)
        return std::nullopt;
    type.Description = description;
    return type;
}
