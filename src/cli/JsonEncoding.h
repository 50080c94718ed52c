#pragma once

#include "text/ShownBytes.h"

#include <rapidjson/rapidjson.h>
#include <rapidjson/stream.h>

namespace quarnet {

// RapidJSON encodings for quarnet-cli's JSON, where strings are bytes: from an image, or
// paths. Latin1Bytes reads each byte as the character of the same code; JsonUtf8 writes
// characters in UTF-8, except the control characters DEL (0x7F) and C1 (0x80 to 0x9F),
// which it writes as \u00XX, as RapidJSON's writer already does below 0x20. So a reader
// gets the exact bytes back by encoding the decoded text as Latin-1, and no control byte
// reaches a terminal.
struct Latin1Bytes {
    using Ch = char;
    enum { supportUnicode = 1 };

    template <typename InputStream>
    static bool Decode(InputStream& is, unsigned* codepoint)
    {
        *codepoint = static_cast<unsigned char>(is.Take());
        return true;
    }

    template <typename OutputStream>
    static void Encode(OutputStream& os, unsigned codepoint)
    {
        os.Put(static_cast<Ch>(codepoint));
    }

    template <typename InputStream, typename OutputStream>
    static bool Validate(InputStream& is, OutputStream& os)
    {
        os.Put(is.Take());
        return true;
    }
};

struct JsonUtf8 {
    using Ch = char;
    enum { supportUnicode = 1 };

    // Only ever given the characters of Latin1Bytes, U+0000 to U+00FF. RapidJSON's writer
    // calls this inside a string only, and reserves six places per character.
    template <typename OutputStream>
    static void EncodeUnsafe(OutputStream& os, unsigned codepoint)
    {
        if (codepoint < 0x7F) {
            rapidjson::PutUnsafe(os, static_cast<Ch>(codepoint));
        } else if (codepoint <= 0x9F) {
            constexpr const char* Digits = LowerHexDigits;
            for (const char c : {'\\', 'u', '0', '0', Digits[codepoint >> 4], Digits[codepoint & 0xF]})
                rapidjson::PutUnsafe(os, c);
        } else {
            rapidjson::PutUnsafe(os, static_cast<Ch>(0xC0 | codepoint >> 6));
            rapidjson::PutUnsafe(os, static_cast<Ch>(0x80 | (codepoint & 0x3F)));
        }
    }

    template <typename OutputStream>
    static void Encode(OutputStream& os, unsigned codepoint)
    {
        EncodeUnsafe(os, codepoint);
    }

    template <typename InputStream, typename OutputStream>
    static bool Validate(InputStream& is, OutputStream& os)
    {
        os.Put(is.Take());
        return true;
    }
};

} // namespace quarnet
