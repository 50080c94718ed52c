#pragma once

#include "content/BlockContent.h"
#include "map/ImageMap.h"

namespace quarnet {

struct ImageListing;

// What the picture of the listed image shows: every header, the blocks it draws or lists
// one by one with what their payloads hold (as far as content goes: the legend lists only
// the first blocks), the walk's end, and the entropy along the file's examined front
// (ImageLoadSize bytes at most), read once more from the file for a picture `columns` wide. Raises EFOpenError, EReadError.
ImageMap MapOfListing(const ImageListing& listing, const ContentReport& content, std::uint64_t columns);

} // namespace quarnet
