#pragma once

#include "image/Text16.h"

#include <array>
#include <cstdint>

namespace quarnet {

// Where things are in an image: the examined front, a block header's fields, the signature.
// The one place these numbers are written down.
// The buffer a load fills, and the front of it that is read from the file; the last 64 KiB
// are never loaded, so header reads just past the walk's bound stay inside the buffer.
inline constexpr std::uint32_t ImageBufferSize = 0x200000;
inline constexpr std::uint32_t ImageLoadSize = 0x1F0000;

// Offsets of a block header's fields, from the start of the header; numbers are big-endian.
inline constexpr std::uint32_t HeaderLengthOffset = 4;
inline constexpr std::uint32_t HeaderSpanOffset = 8;
inline constexpr std::uint32_t HeaderWord12Offset = 12; // bytes 12-15: a check value or zero
inline constexpr std::uint32_t HeaderNameOffset = 16;
inline constexpr std::uint32_t HeaderDateOffset = 32;
inline constexpr std::uint32_t HeaderVersionOffset = 48;
inline constexpr std::uint32_t HeaderSize = 64;

// A walk goes on while a position is more than BoundMargin bytes below the scan limit (the
// loaded front, or the file when it is shorter), so that a header's first 16 bytes are
// always inside what was loaded; ChainBound is that bound for a whole front.
inline constexpr std::uint32_t BoundMargin = 16;
inline constexpr std::uint32_t ChainBound = ImageLoadSize - BoundMargin;

// Bytes 32 to 34 of the image: the first three bytes of the first header's date text.
inline constexpr std::uint32_t ImageSignatureOffset = 32;
inline constexpr std::array<std::uint8_t, 3> ImageSignature{0x53, 0x4D, 0x54}; // "SMT"

// A big-endian unsigned 32-bit number at bytes[0..3].
inline std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
}

// One header a walk visited: its position, its sizes and its name, as read at the visit.
struct BlockHeader {
    std::uint32_t Pos = 0;
    std::uint32_t Span = 0;   // BlockSpan
    std::uint32_t Length = 0; // BlockLength
    Text16 Name;

    // The distance to the next header: the span, or the length when the span is 0.
    std::uint32_t Step() const { return Span != 0 ? Span : Length; }
};

} // namespace quarnet
