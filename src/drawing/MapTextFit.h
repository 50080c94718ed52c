#pragma once

#include <cairo.h>

#include <string>

namespace quarnet {

// The text as it fits a field of the given width in the current font: the whole text when
// it fits, else its longest start, cut between characters, followed by "…", so a cut text
// never reads as another. Empty when not even "…" fits.
std::string TextThatFits(cairo_t* cr, const std::string& text, double width);

} // namespace quarnet
