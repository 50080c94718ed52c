/*
 * Turns an image listing into a diff side, copying rows and texts out of it block by block.
 */
#include "diff/DiffSide.h"

namespace quarnet {

DiffSide ReadDiffSide(const std::string& fileName)
{
    const ImageListing listing = ListImage(fileName);
    DiffSide side{listing.FileName, listing.Size, listing.Signature, listing.End, listing.EndPos, {}};
    side.Blocks.reserve(listing.Blocks.size());
    for (const BlockRow& row : listing.Blocks) {
        // The values follow DiffBlock's member order; the last, Extract, stays empty until
        // hashing.
        side.Blocks.push_back({row, listing.Name(row), listing.Version(row), listing.Date(row), listing.Front.ReadBE32(row.Pos),
                               listing.Front.ReadBE32(row.Pos + 12), listing.PastEnd(row), {}});
    }
    return side;
}

} // namespace quarnet
