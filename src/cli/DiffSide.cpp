/*
 * Builds one side of a diff from an image's listing, with each block's extract size cut to the
 * bytes the file holds.
 */
#include "DiffSide.h"

#include <algorithm>

namespace {

std::uint64_t ExtractSize(const BlockRow& row, std::int64_t fileSize)
{
    const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(fileSize, 0));
    // With a size of 100, Pos 64 and Span 64 the result is 36. The comparison comes first because
    // size - row.Pos is unsigned and would wrap for a block that starts past the end.
    return size > row.Pos ? std::min<std::uint64_t>(row.Span, size - row.Pos) : 0;
}

} // namespace

std::uint64_t DiffSide::ExtractBytes() const
{
    std::uint64_t total = 0;
    for (const DiffBlock& block : Blocks)
        total += block.Extract.Size;
    return total;
}

DiffSide ReadDiffSide(const std::string& fileName)
{
    const ImageListing listing = ListImage(fileName);
    DiffSide side{listing.FileName, listing.Size, listing.Signature, listing.End, listing.EndPos, {}};
    side.Blocks.reserve(listing.Blocks.size());
    for (const BlockRow& row : listing.Blocks) {
        side.Blocks.push_back({row, BlockName(row), BlockVersion(row), BlockDate(row), listing.PastEnd(row),
                               {ExtractSize(row, listing.Size), {}}});
    }
    return side;
}
