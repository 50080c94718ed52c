#include "ShownText.h"

#include "Output.h"

namespace {

bool IsControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

bool NeedsHex(unsigned char byte, ShowAs as)
{
    return IsControl(byte) || (as == ShowAs::ImageText && byte >= 0x80);
}

// Calls put with each piece of the shown form of bytes.
template <typename Put>
void ForEachShownPiece(std::string_view bytes, ShowAs as, Put put)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool backslash = as == ShowAs::ImageText && byte == '\\';
        if (!backslash && !NeedsHex(byte, as))
            continue;
        put(bytes.substr(plainFrom, i - plainFrom));
        if (backslash) {
            put("\\\\");
        } else {
            const char hex[4] = {'\\', 'x', Digits[byte >> 4], Digits[byte & 0xF]};
            put(std::string_view(hex, sizeof hex));
        }
        plainFrom = i + 1;
    }
    put(bytes.substr(plainFrom));
}

} // namespace

std::size_t ShownWidth(std::string_view bytes, ShowAs as)
{
    std::size_t width = 0;
    ForEachShownPiece(bytes, as, [&width](std::string_view piece) { width += piece.size(); });
    return width;
}

void PutShown(Output& out, std::string_view bytes, ShowAs as)
{
    ForEachShownPiece(bytes, as, [&out](std::string_view piece) { out.Put(piece); });
}

std::string Shown(std::string_view bytes, ShowAs as)
{
    std::string shown;
    ForEachShownPiece(bytes, as, [&shown](std::string_view piece) { shown += piece; });
    return shown;
}
