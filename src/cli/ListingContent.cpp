/*
 * Pairs every listed block with a payload range, in listing order, so that result i belongs to
 * block i, and analyses them over one stream.
 */
#include "ListingContent.h"

#include "FileStream.h"
#include "ImageListing.h"

ContentReport AnalyseListing(const ImageListing& listing)
{
    if (listing.Blocks.empty())
        return {};
    std::vector<ByteRange> payloads;
    payloads.reserve(listing.Blocks.size());
    for (const BlockRow& block : listing.Blocks)
        payloads.push_back(PayloadOf(block.Pos, block.Span, listing.Size));
    FileStream file = FileStream::OpenRead(listing.FileName);
    return AnalyseContent(file, payloads);
}
