#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// Captions with mnemonic marks, as panels, buttons and the message box take them, in UTF-16:
// an "&" is not drawn and underlines the character after it, "&&" shows one "&", and a mark
// with nothing after it shows nothing. Nothing else in a caption is markup.
struct TMnemonics {
    std::u16string Text;          // what is drawn
    std::vector<int> Underlined;  // positions in Text drawn underlined
};

TMnemonics ParseCaption(std::u16string_view caption);

// The caption that shows text literally: every "&" doubled, so none is taken as a mark.
std::u16string QuoteCaption(std::u16string_view text);

} // namespace quarnet
