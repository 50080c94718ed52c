#pragma once

#include "BlockContent.h"

struct ImageListing;

// What the payload of each block of the listing holds, in the listing's order: one read of
// the image file, and libmagic once per distinct payload up to its limit. No blocks, no
// read. Raises EFOpenError, EReadError, EMagicDatabaseError.
ContentReport AnalyseListing(const ImageListing& listing);
