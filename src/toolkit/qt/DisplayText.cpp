/*
 * Decodes bytes from the front, taking a whole UTF-8 sequence where one starts and a single byte
 * otherwise. The bytes C3 A9 FF thus give "é" and then "ÿ".
 */
#include "toolkit/qt/DisplayText.h"

#include "toolkit/qt/ImageText.h"
#include "text/ShownBytes.h"

#include <cstddef>

namespace quarnet {

QString DisplayText(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        // At least one byte is used in each round, so the loop ends on malformed input too.
        std::size_t used = 1;
        if (byte < 0x80) {
            text += QChar(byte);
        } else if (const std::size_t length = ShownBytes::DecodeUtf8(bytes).Length; length > 0) {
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
