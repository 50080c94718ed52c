#pragma once

#include "map/ImageMap.h"
#include "map/MapLayout.h"

typedef struct _cairo cairo_t;

namespace quarnet {

// Draws the picture of an image with cairo: a title with the file and how the walk ended,
// the blocks as labelled bands along the file, the walk's bound and end and the end of the
// file marked under them, the entropy curve on the same scale with the block bounds, the
// offsets, and a numbered legend. Labels that do not fit their band, or would overlap an
// earlier label, give way to the block's number, then to nothing: the legend names all.
void PaintMap(cairo_t* cr, const ImageMap& map, const MapLayout& layout);

} // namespace quarnet
