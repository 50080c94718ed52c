#pragma once

#include "analysis/BlockContent.h"

#include <cstddef>
#include <limits>

namespace quarnet {

struct ImageListing;

// What the payload of each block of the listing holds, in the listing's order, for its first
// `most` blocks: one read of the image file, and libmagic once per distinct payload up to
// its limit. No blocks, no read. Raises EFOpenError, EReadError, EMagicDatabaseError.
ContentReport AnalyseListing(const ImageListing& listing, std::size_t most = std::numeric_limits<std::size_t>::max());

} // namespace quarnet
