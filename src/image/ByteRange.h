#pragma once

#include "image/ImageLayout.h"

#include <cstdint>

namespace quarnet {

// A run of bytes of a file, [Begin, End). Empty when End is not past Begin.
struct ByteRange {
    std::uint64_t Begin = 0;
    std::uint64_t End = 0;

    std::uint64_t Size() const { return End > Begin ? End - Begin : 0; }
    bool Empty() const { return End <= Begin; }
    bool operator==(const ByteRange&) const = default;
};

// A block's payload is the bytes after its 64-byte header, and it ends in one of two places,
// which differ for a block whose span is 0 (the walk steps past it by its length):
// - up to the span (SpanPayload): what a block's extract holds after its header, the bytes
//   Save Block and extract write, and what info --content and map measure. Nothing for a
//   span of 0.
// - up to the step (StepPayload): what the chain holds between this header and the next,
//   the bytes unpack writes and pack puts back.
// Both end without wrap-around and no later than a file of fileSize bytes does.
ByteRange SpanPayload(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize);
ByteRange StepPayload(const BlockHeader& header, std::uint64_t fileSize);

// Whether a block's extract (its span) holds less than the chain holds up to its next
// header (its step): a span of 0 with a length that is not.
inline bool SpanShorterThanStep(const BlockHeader& header)
{
    return header.Span < header.Step();
}

} // namespace quarnet
