/*
 * Splits a marked caption into drawn text and underline positions, and doubles the marks of
 * literal text so that parsing gives it back unchanged.
 */
#include "toolkit/Mnemonics.h"

namespace quarnet {

TMnemonics ParseCaption(std::u16string_view caption)
{
    TMnemonics parsed;
    parsed.Text.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            ++i;
            if (i == caption.size())
                break;
            // The position is taken before the character is appended: "a&bc" gives "abc" with
            // position 1 underlined.
            if (caption[i] != u'&')
                parsed.Underlined.push_back(static_cast<int>(parsed.Text.size()));
        }
        parsed.Text += caption[i];
    }
    return parsed;
}

std::u16string QuoteCaption(std::u16string_view text)
{
    std::u16string quoted;
    quoted.reserve(text.size());
    for (const char16_t character : text) {
        quoted += character;
        if (character == u'&')
            quoted += u'&';
    }
    return quoted;
}

} // namespace quarnet
