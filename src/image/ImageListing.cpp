#include "ImageListing.h"

#include "ImageReaders.h"
#include "ImageState.h"
#include "LoadImage.h"
#include "PrefaultImageBuffer.h"

bool ImageListing::PastEnd(const BlockRow& block) const
{
    return static_cast<std::int64_t>(std::uint64_t{block.Pos} + block.Span) > Size;
}

ImageListing ListImage(const std::string& fileName)
{
    ImageListing listing;
    listing.FileName = fileName;
    PrefaultImageBuffer();
    listing.Size = LoadImage(fileName);
    listing.Signature = HasSignature();
    if (!listing.Signature)
        return listing;
    listing.End = WalkChain(
        [&listing](std::uint32_t pos, std::string_view) {
            listing.Blocks.push_back({pos, ImageState.BlockSpan, ImageState.BlockLength});
        },
        false, fileName);
    listing.EndPos = ImageState.BlockPos;
    const Text16 secondName = listing.Blocks.size() >= 2 ? BlockName(listing.Blocks[1]) : Text16();
    listing.Device = IdentifyDevice(secondName.View());
    return listing;
}

Text16 BlockName(const BlockRow& block)
{
    return ReadText16(block.Pos + HeaderNameOffset);
}

Text16 BlockVersion(const BlockRow& block)
{
    return ReadText16(block.Pos + HeaderVersionOffset);
}

Text16 BlockDate(const BlockRow& block)
{
    return ReadText16(block.Pos + HeaderDateOffset);
}
