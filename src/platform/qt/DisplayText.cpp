/*
 * Decodes bytes that may or may not be UTF-8: a well-formed sequence becomes its character, and a
 * byte that starts none becomes the Latin-1 character of the same code. The scan moves on by one
 * sequence or one byte, so a bad byte does not spoil the text after it. VisibleText then works on
 * the finished string.
 */
#include "platform/qt/DisplayText.h"

#include "platform/qt/ImageText.h"

#include <cstddef>

namespace quarnet {

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes)
{
    // Reads the first byte unchecked, so bytes must not be empty; the loop in DisplayText sees to
    // that.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(bytes[1]);
    // Only the second byte has a narrowed range: E0 80 80 fails here because 80 is below A0.
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(bytes[i])))
            return 0;
    }
    return length;
}

} // namespace

QString DisplayText(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        std::size_t used = 1;
        if (byte < 0x80) {
            text += QChar(byte);
        } else if (const std::size_t length = Utf8SequenceLength(bytes); length > 0) {
            text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
            used = length;
        } else {
            text += QChar(byte);
        }
        bytes.remove_prefix(used);
    }
    return VisibleText(text);
}

} // namespace quarnet
