#include "MagicSniffEngine.h"

#include <magic.h>

namespace {

// Compressed data is named, never unpacked; the rest of libmagic's tests all run. The
// description may quote bytes of the data: libmagic gives them raw, and whoever shows the
// description escapes them as it escapes every text from an image.
constexpr int DescriptionFlags = MAGIC_RAW;
constexpr int MimeFlags = MAGIC_MIME_TYPE;

class MagicSniffEngine : public SniffEngine {
public:
    explicit MagicSniffEngine(magic_t magic)
        : magic_(magic)
    {
    }
    ~MagicSniffEngine() override { magic_close(magic_); }
    MagicSniffEngine(const MagicSniffEngine&) = delete;
    MagicSniffEngine& operator=(const MagicSniffEngine&) = delete;

    std::optional<ContentType> Sniff(const std::uint8_t* bytes, std::size_t count) override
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

private:
    magic_t magic_;
};

} // namespace

std::unique_ptr<SniffEngine> NewMagicSniffEngine(std::string& error)
{
    magic_t magic = magic_open(DescriptionFlags);
    if (magic == nullptr) {
        error = "Cannot start libmagic";
        return nullptr;
    }
    if (magic_load(magic, nullptr) != 0) {
        const char* reason = magic_error(magic);
        error = std::string("Cannot load the magic database. ") + (reason != nullptr ? reason : "");
        magic_close(magic);
        return nullptr;
    }
    return std::make_unique<MagicSniffEngine>(magic);
}
