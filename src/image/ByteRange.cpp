#include "image/ByteRange.h"

#include "image/ImageLayout.h"

#include <algorithm>

namespace quarnet {

ByteRange PayloadOf(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize)
{
    const std::uint64_t begin = std::uint64_t{pos} + HeaderSize;
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{pos} + span, fileSize);
    if (end <= begin)
        return {begin, begin};
    return {begin, end};
}

} // namespace quarnet
