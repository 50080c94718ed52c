#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// How bytes are shown to people, in plain output and in pictures alike, so that a shown
// text is safe on a terminal, cannot reorder what is around it, and tells its bytes exactly.
// Everywhere a backslash shows as \\ and a control byte (below 0x20, and 0x7F) as \xNN.
// Texts from an image show a byte from 0x80 to 0xFF as \xNN too, so they are printable
// ASCII; paths keep the bytes of well-formed UTF-8 characters from U+00A0 on, so a UTF-8
// name reads as such, and show other bytes from 0x80 on as \xNN, and the characters that
// change the direction of text (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069)
// as \uXXXX, so a name cannot display reversed. On Windows, where "\" separates folders and
// no file name holds one, a path shows its backslashes as they are, so it reads as typed
// and can be copied back.
enum class ShowAs { ImageText, Path };

#ifdef _WIN32
inline constexpr bool PathsKeepBackslashes = true;
#else
inline constexpr bool PathsKeepBackslashes = false;
#endif

// Hexadecimal digits: the one table of them.
inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char LowerHexDigits[] = "0123456789abcdef";

// A 32-bit word as eight lower-case hexadecimal digits, no "0x", made with no allocation:
// the spelling of a header word ("word0", "word12") in info --json and the unpack manifest.
struct WordDigits {
    explicit WordDigits(std::uint32_t value)
    {
        for (std::size_t i = 0; i < Text.size(); ++i)
            Text[i] = LowerHexDigits[value >> (28 - 4 * i) & 0xF];
    }
    std::string_view View() const { return {Text.data(), Text.size()}; }
    std::array<char, 8> Text{};
};

namespace ShownBytes {

struct Utf8Character {
    std::size_t Length = 0; // 0 when the bytes do not start with a well-formed character
    std::uint32_t Code = 0;
};

// Whether the byte continues a UTF-8 character (10xxxxxx), so text is never cut before it.
inline bool ContinuesUtf8(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The well-formed UTF-8 character at the start of bytes, if any (none for overlong forms,
// surrogates and code points past U+10FFFF). The one decoder of the program.
inline Utf8Character DecodeUtf8(std::string_view bytes)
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
        return {};
    }
    if (bytes.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = code >= Smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return wellFormed ? Utf8Character{length, code} : Utf8Character{};
}

inline bool ChangesDirection(std::uint32_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// Calls put with each piece of the shown form of bytes; quoted, a '"' shows as \".
template <typename Put>
void ForEachPiece(std::string_view bytes, ShowAs as, bool quoted, Put put)
{
    constexpr const char* Digits = UpperHexDigits;
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool escaped = (byte == '\\' && !(PathsKeepBackslashes && as == ShowAs::Path)) || (quoted && byte == '"');
        if (byte >= 0x80 && as == ShowAs::Path) {
            // The C1 controls U+0080 to U+009F can act on a terminal: shown as their bytes.
            const Utf8Character character = DecodeUtf8(bytes.substr(i));
            if (character.Length > 0 && character.Code >= 0xA0) {
                if (!ChangesDirection(character.Code)) {
                    i += character.Length - 1;
                    continue;
                }
                put(bytes.substr(plainFrom, i - plainFrom));
                const std::uint32_t code = character.Code;
                const char escape[6] = {'\\', 'u', Digits[(code >> 12) & 0xF], Digits[(code >> 8) & 0xF], Digits[(code >> 4) & 0xF],
                                        Digits[code & 0xF]};
                put(std::string_view(escape, sizeof escape));
                i += character.Length - 1;
                plainFrom = i + 1;
                continue;
            }
        } else if (!escaped && byte >= 0x20 && byte != 0x7F && byte < 0x80) {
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

// The shown form of bytes as one string.
inline std::string Text(std::string_view bytes, ShowAs as, bool quoted = false)
{
    std::string shown;
    ForEachPiece(bytes, as, quoted, [&shown](std::string_view piece) { shown += piece; });
    return shown;
}

// Texts from an image where one character per byte can be drawn (pictures, in UTF-8): a byte
// from 0xA0 on is its Latin-1 letter, a backslash \\, a control byte (below 0x20, 0x7F to
// 0x9F) \xNN, so a text never leaves its line and tells its bytes exactly.
inline std::string Latin1Text(std::string_view bytes)
{
    constexpr const char* Hex = UpperHexDigits;
    std::string label;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            label += "\\x";
            label += Hex[byte >> 4];
            label += Hex[byte & 0xF];
        } else if (byte == '\\') {
            label += "\\\\";
        } else if (byte < 0x80) {
            label += c;
        } else {
            label += static_cast<char>(0xC0 | (byte >> 6));
            label += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return label;
}

} // namespace ShownBytes

} // namespace quarnet
