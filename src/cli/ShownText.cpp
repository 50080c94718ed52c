#include "ShownText.h"

#include "Output.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, when it encodes a
// printable character (U+00A0 on; the C1 controls U+0080 to U+009F can act on a terminal),
// or 0.
std::size_t PrintableUtf8Length(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = code >= Smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return wellFormed && code >= 0xA0 ? length : 0;
}

// Calls put with each piece of the shown form of bytes; quoted, a '"' shows as \".
template <typename Put>
void ForEachShownPiece(std::string_view bytes, ShowAs as, bool quoted, Put put)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool escaped = byte == '\\' || (quoted && byte == '"');
        if (byte >= 0x80 && as == ShowAs::Path) {
            if (const std::size_t length = PrintableUtf8Length(bytes.substr(i)); length > 0) {
                i += length - 1;
                continue;
            }
        } else if (!escaped && !IsControl(byte) && byte < 0x80) {
            continue;
        }
        put(bytes.substr(plainFrom, i - plainFrom));
        if (escaped) {
            const char pair[2] = {'\\', static_cast<char>(byte)};
            put(std::string_view(pair, sizeof pair));
        } else {
            const char hex[4] = {'\\', 'x', Digits[byte >> 4], Digits[byte & 0xF]};
            put(std::string_view(hex, sizeof hex));
        }
        plainFrom = i + 1;
    }
    put(bytes.substr(plainFrom));
}

std::size_t Width(std::string_view bytes, ShowAs as, bool quoted)
{
    std::size_t width = 0;
    ForEachShownPiece(bytes, as, quoted, [&width](std::string_view piece) { width += piece.size(); });
    return width;
}

std::string Text(std::string_view bytes, ShowAs as, bool quoted)
{
    std::string shown;
    ForEachShownPiece(bytes, as, quoted, [&shown](std::string_view piece) { shown += piece; });
    return shown;
}

} // namespace

std::size_t ShownWidth(std::string_view bytes, ShowAs as)
{
    return Width(bytes, as, false);
}

std::size_t PutShown(Output& out, std::string_view bytes, ShowAs as)
{
    std::size_t width = 0;
    ForEachShownPiece(bytes, as, false, [&out, &width](std::string_view piece) {
        out.Put(piece);
        width += piece.size();
    });
    return width;
}

std::string Shown(std::string_view bytes, ShowAs as)
{
    return Text(bytes, as, false);
}

std::size_t QuotedWidth(std::string_view bytes, ShowAs as)
{
    return Width(bytes, as, true) + 2;
}

std::size_t PutQuoted(Output& out, std::string_view bytes, ShowAs as)
{
    std::size_t width = 2;
    out.Put('"');
    ForEachShownPiece(bytes, as, true, [&out, &width](std::string_view piece) {
        out.Put(piece);
        width += piece.size();
    });
    out.Put('"');
    return width;
}

std::string Quoted(std::string_view bytes, ShowAs as)
{
    return '"' + Text(bytes, as, true) + '"';
}

void PutShownPadded(Output& out, std::string_view bytes, std::size_t width)
{
    const std::size_t shown = PutShown(out, bytes);
    out.Pad(width - std::min(width, shown));
}

void PutQuotedPadded(Output& out, std::string_view bytes, std::size_t width)
{
    const std::size_t quoted = PutQuoted(out, bytes);
    out.Pad(width - std::min(width, quoted));
}
