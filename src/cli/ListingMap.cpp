#include "cli/ListingMap.h"

#include "content/PayloadFacts.h"
#include "platform/stream/FileStream.h"
#include "image/ImageListing.h"
#include "image/ImageLayout.h"
#include "map/MapLayout.h"
#include "cli/ShownText.h"

#include <fmt/format.h>

#include <algorithm>

namespace quarnet {

namespace {

// "fill 0xFF", or the entropy and libmagic's description, which says more than the MIME
// type ("4.65 bits/byte, Squashfs filesystem, little endian, version 4.0, ..."). The
// entropy comes first: the legend cuts a long description at its end.
std::string NoteOf(const BlockContent& content)
{
    if (content.Facts.Size == 0)
        return "no payload";
    // What was read of a payload longer than the measure reads is told as such.
    const std::string part = content.Facts.MeasuredInPart
        ? fmt::format(" (its first {} MiB measured)", MaxMeasuredPayloadSize >> 20)
        : std::string();
    if (content.Facts.Fill)
        return fmt::format("fill {}{}", FillText(content.Facts), part);
    std::string type = "untyped";
    if (content.Type)
        type = Shown(content.Type->Description.empty() ? content.Type->Mime : content.Type->Description);
    return fmt::format("{:.2f} bits/byte{}, {}", content.Facts.Entropy, part, type);
}

} // namespace

ImageMap MapOfListing(const ImageListing& listing, const ContentReport& content, std::uint64_t columns)
{
    ImageMap map;
    map.FileName = listing.FileName;
    map.FileSize = listing.Size;
    map.End = listing.End;
    map.EndPos = listing.EndPos;
    map.Bound = ChainBound;
    const std::size_t count = listing.Blocks.size();
    const std::size_t kept = MapLayout::BlocksShownOneByOne(count);
    map.Headers.reserve(count);
    map.Blocks.reserve(kept);
    for (std::size_t i = 0; i < count; ++i) {
        const BlockRow& row = listing.Blocks[i];
        if (i >= kept) {
            map.AddHeader(row.Pos);
            continue;
        }
        map.AddBlock({row.Pos, row.Span, row.Length, std::string(listing.Name(row).View()), listing.PastEnd(row),
                      i < content.Size() ? NoteOf(content.Block(i)) : std::string()});
    }
    // Only the examined front: every header lies in it, and a block's span, which may run
    // 4 GiB past it, is no reason to read a file of any size to its end.
    const std::uint64_t front = std::min<std::uint64_t>(listing.Size, ImageLoadSize);
    FileStream file = FileStream::OpenRead(listing.FileName);
    map.Entropy = ProfileEntropy(file, ProfileWindowFor(front, columns), ImageLoadSize);
    return map;
}

} // namespace quarnet
