#pragma once

namespace quarnet {

// The character the window shows for a character of a text, so that every text stays on one
// line and every character shows: a control character (below U+0020, and U+007F) as its
// picture (U+2400 to U+241F, and U+2421), and the soft hyphen, which fonts draw as nothing,
// as a hyphen. Every other character shows as itself.
constexpr char16_t VisibleCharacter(char16_t code)
{
    constexpr char16_t FirstControlPicture = u'\u2400';
    constexpr char16_t DeletePicture = u'\u2421';
    constexpr char16_t SoftHyphen = u'\u00AD';
    constexpr char16_t Hyphen = u'\u2010';
    if (code < 0x20)
        return static_cast<char16_t>(FirstControlPicture + code);
    if (code == 0x7F)
        return DeletePicture;
    if (code == SoftHyphen)
        return Hyphen;
    return code;
}

} // namespace quarnet
