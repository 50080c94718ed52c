#pragma once

#include "content/BlockContent.h"
#include "image/WorkProgress.h"

#include <cstddef>
#include <limits>

namespace quarnet {

struct ImageListing;

// What the payload of each block of the listing holds, in the listing's order, for its first
// `most` blocks: one read of the image file, and libmagic once per distinct payload up to
// its limit, telling progress how far it has come. No blocks, no read. Raises EFOpenError,
// EReadError, EMagicDatabaseError.
ContentReport AnalyseListing(const ImageListing& listing, std::size_t most = std::numeric_limits<std::size_t>::max(),
                             WorkProgress& progress = NoProgress());

} // namespace quarnet
