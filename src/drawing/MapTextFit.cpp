#include "drawing/MapTextFit.h"

namespace quarnet {

namespace {

constexpr const char* Ellipsis = "\u2026";

double WidthOf(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

bool ContinuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string TextThatFits(cairo_t* cr, const std::string& text, double width)
{
    if (WidthOf(cr, text) <= width)
        return text;
    for (std::size_t keep = text.size(); keep > 0;) {
        do
            --keep;
        while (keep > 0 && ContinuesCharacter(text[keep]));
        std::string cut = text.substr(0, keep) + Ellipsis;
        if (WidthOf(cr, cut) <= width)
            return cut;
    }
    return {};
}

} // namespace quarnet
