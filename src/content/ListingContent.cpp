/*
 * Turns the listing's leading blocks into payload ranges, clipped with the listing's size, and has
 * them analysed over one opening of the image file.
 */
#include "content/ListingContent.h"

#include "platform/stream/FileStream.h"
#include "image/ImageListing.h"

#include <algorithm>

namespace quarnet {

ContentReport AnalyseListing(const ImageListing& listing, std::size_t most, WorkProgress& progress)
{
    const std::size_t count = std::min(listing.Blocks.size(), most);
    // Returns before the file is opened, so an empty request cannot raise EFOpenError.
    if (count == 0)
        return {};
    std::vector<ByteRange> payloads;
    payloads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        payloads.push_back(SpanPayload(listing.Blocks[i].Pos, listing.Blocks[i].Span, listing.Size));
    FileStream file = FileStream::OpenRead(listing.FileName);
    return AnalyseContent(file, payloads, {}, progress);
}

} // namespace quarnet
