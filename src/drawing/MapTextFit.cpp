/*
 * Measures text in the context's current font and cuts it to a width by trying ever shorter
 * starts.
 */
#include "drawing/MapTextFit.h"

#include "text/ShownBytes.h"

namespace quarnet {

double TextWidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

namespace {

constexpr const char* Ellipsis = "\u2026";

} // namespace

std::string TextThatFits(cairo_t* cr, const std::string& text, double width)
{
    if (TextWidth(cr, text) <= width)
        return text;
    for (std::size_t keep = text.size(); keep > 0;) {
        // Steps back over UTF-8 continuation bytes: for "aé", 3 bytes, keep goes to 1 and then 0,
        // never 2.
        do
            --keep;
        while (keep > 0 && ShownBytes::ContinuesUtf8(text[keep]));
        std::string cut = text.substr(0, keep) + Ellipsis;
        if (TextWidth(cr, cut) <= width)
            return cut;
    }
    return {};
}

} // namespace quarnet
