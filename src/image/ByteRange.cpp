/*
 * Turns a block's position and a distance into the file range behind its header, with one helper
 * doing the clamping.
 */
#include "image/ByteRange.h"

#include <algorithm>

namespace quarnet {

namespace {

ByteRange PayloadUpTo(std::uint32_t pos, std::uint32_t size, std::uint64_t fileSize)
{
    const std::uint64_t begin = std::uint64_t{pos} + HeaderSize;
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{pos} + size, fileSize);
    // With pos 100 and size 0, end is 100 and begin 164, so the result is {164, 164}.
    if (end <= begin)
        return {begin, begin};
    return {begin, end};
}

} // namespace

ByteRange SpanPayload(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize)
{
    return PayloadUpTo(pos, span, fileSize);
}

ByteRange StepPayload(const BlockHeader& header, std::uint64_t fileSize)
{
    return PayloadUpTo(header.Pos, header.Step(), fileSize);
}

} // namespace quarnet
