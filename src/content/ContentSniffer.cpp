#include "content/ContentSniffer.h"

#include <magic.h>

#include <cstring>

namespace quarnet {

namespace {

// Compressed data is named, never unpacked; the rest of libmagic's tests all run. The
// description may quote bytes of the data: libmagic gives them raw, and whoever shows the
// description escapes them as it escapes every text from an image.
constexpr int DescriptionFlags = MAGIC_RAW;
constexpr int MimeFlags = MAGIC_MIME_TYPE;
// The tests built into libmagic (text, encodings, JSON, CSV, tar, ELF, CDF) without the
// magic database's rules. The rules are what costs: their text tests take up to half a
// second on a payload of whitespace, against a millisecond for the built-in ones.
constexpr int BuiltinOnly = MAGIC_NO_CHECK_SOFT;
// How far a rule's regular expression searches (libmagic's default is 8 KiB): on a payload
// of whitespace the rules' searches take 5 times as long at 8 KiB as at 2 KiB, and the types
// of 400 system files (text, scripts, programs) came out the same with either.
constexpr std::size_t RegexReach = 2048;

} // namespace

bool ContentSniffer::HasTypeDatabase()
{
    return true;
}

ContentSniffer& ContentSniffer::Shared()
{
    static ContentSniffer sniffer;
    return sniffer;
}

ContentSniffer::ContentSniffer()
    : magic_(magic_open(DescriptionFlags))
{
    if (magic_ == nullptr)
        throw EMagicDatabaseError("Cannot start libmagic", errno);
    // MAGIC, ~/.magic and the system's database, as file(1) finds them.
    if (magic_load(magic_, nullptr) != 0) {
        const char* reason = magic_error(magic_);
        const std::string message = std::string("Cannot load the magic database. ") + (reason != nullptr ? reason : "");
        magic_close(magic_);
        throw EMagicDatabaseError(message, 0);
    }
    magic_setparam(magic_, MAGIC_PARAM_REGEX_MAX, &RegexReach);
}

ContentSniffer::~ContentSniffer()
{
    magic_close(magic_);
}

// The database's rules run once per payload, for the description. When no rule spoke (the
// description is what the built-in tests alone give), the MIME type is the built-in tests'
// too, so only a cheap pass asks for it; else the rules run again with the MIME flags.
std::optional<ContentType> ContentSniffer::Sniff(const std::uint8_t* bytes, std::size_t count)
{
    ContentType type;
    if (!Ask(DescriptionFlags, bytes, count, type.Description))
        return std::nullopt;
    std::string builtin;
    if (!Ask(DescriptionFlags | BuiltinOnly, bytes, count, builtin))
        return std::nullopt;
    const int mimeFlags = builtin == type.Description ? MimeFlags | BuiltinOnly : MimeFlags;
    if (!Ask(mimeFlags, bytes, count, type.Mime))
        return std::nullopt;
    return type;
}

bool ContentSniffer::Ask(int flags, const std::uint8_t* bytes, std::size_t count, std::string& answer)
{
    magic_setflags(magic_, flags);
    const char* text = magic_buffer(magic_, bytes, count);
    if (text == nullptr)
        return false;
    answer.assign(text, std::strlen(text));
    return true;
}

} // namespace quarnet
