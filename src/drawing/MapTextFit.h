#pragma once

#include <cairo.h>

#include <string>

namespace quarnet {

// The width of the text in the current font, as cairo advances it.
double TextWidth(cairo_t* cr, const std::string& text);

// The text as it fits a field of the given width in the current font: the whole text when
// it fits, else its longest start, cut between characters, followed by "…", so a cut text
// never reads as another. Empty when not even "…" fits.
std::string TextThatFits(cairo_t* cr, const std::string& text, double width);

} // namespace quarnet
