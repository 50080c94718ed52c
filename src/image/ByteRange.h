#pragma once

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

// The payload of the block whose header is at pos: its bytes after the 64-byte header up to
// the span, as far as a file of fileSize bytes holds them. The end is taken without
// wrap-around, so a span past the end of the file stops at the end of the file.
ByteRange PayloadOf(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize);

} // namespace quarnet
