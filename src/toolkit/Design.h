#pragma once

#include <string>

namespace quarnet {

// A font as a window's design gives it: a family, the height of its characters in pixels
// (8 points at 96 pixels per inch is 11) and its weight. Where the family is missing, the
// system takes the nearest sans-serif font of the same height.
struct TFont {
    std::string Name;
    int Height = 11;
    bool Bold = false;
};

// The colours a design names by their role, which the system's colour scheme decides.
enum class TColor {
    BtnFace, // the face of buttons, the usual background of dialogs
};

} // namespace quarnet
