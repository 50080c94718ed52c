/*
 * Loads an image, tests its signature, walks the chain into rows and looks up the device.
 */
#include "image/ImageListing.h"

namespace quarnet {

bool ImageListing::PastEnd(const BlockRow& block) const
{
    // Summed in 64 bits, since two large 32-bit values would wrap to a small one.
    return std::uint64_t{block.Pos} + block.Span > Size;
}

ImageListing ListImage(const std::string& fileName)
{
    ImageListing listing;
    listing.FileName = fileName;
    listing.Size = listing.Front.LoadImage(fileName);
    listing.Signature = listing.Front.HasSignature();
    if (!listing.Signature)
        return listing;
    const WalkResult walk = WalkChain(listing.Front, Reload::None(), [&listing](const BlockHeader& header) {
        listing.Blocks.push_back({header.Pos, header.Span, header.Length});
    });
    listing.End = walk.End;
    listing.EndPos = walk.EndPos;
    // Rows hold no names, so this one is read back from Front.
    const Text16 secondName = listing.Blocks.size() >= 2 ? listing.Name(listing.Blocks[1]) : Text16();
    listing.Device = IdentifyDevice(secondName.View());
    return listing;
}

} // namespace quarnet
