/*
 * Finds a block's payload: the bytes after its header, cut off at the file's end.
 */
#include "analysis/ByteRange.h"

#include "image/ImageLayout.h"

#include <algorithm>

namespace quarnet {

ByteRange PayloadOf(std::uint32_t pos, std::uint32_t span, std::int64_t fileSize)
{
    const std::uint64_t begin = std::uint64_t{pos} + HeaderSize;
    // Sums are 64 bits wide so that pos plus span cannot wrap, and a negative file size counts as
    // 0.
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{pos} + span, static_cast<std::uint64_t>(std::max<std::int64_t>(fileSize, 0)));
    // A span no longer than the header, or a file ending before the payload, gives an empty range
    // at begin, which may lie past the file's end.
    if (end <= begin)
        return {begin, begin};
    return {begin, end};
}

} // namespace quarnet
