/*
 * Reads unsigned integers of 8 to 64 bits at any offset of a byte span, in the byte order chosen
 * at construction. The wider reads share Unsigned, and each read asks Has first, so a caller that
 * has already checked a range may dereference the results inside it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quarnet {

// Bounds-checked reads of untrusted bytes: a read that does not fit gives nothing.
class ByteReader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    ByteReader(std::span<const std::uint8_t> bytes, bool bigEndian)
        : bytes_(bytes)
        , bigEndian_(bigEndian)
    {
    }

    std::uint64_t Size() const { return bytes_.size(); }
    // Subtracts rather than computing at + count, which could wrap around for a huge offset taken
    // from a header.
    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }

    std::optional<std::uint8_t> U8(std::uint64_t at) const
    {
        if (!Has(at, 1))
            return std::nullopt;
        return bytes_[static_cast<std::size_t>(at)];
    }
    std::optional<std::uint16_t> U16(std::uint64_t at) const { return Unsigned<std::uint16_t>(at, 2); }
    std::optional<std::uint32_t> U32(std::uint64_t at) const { return Unsigned<std::uint32_t>(at, 4); }
    std::optional<std::uint64_t> U64(std::uint64_t at) const { return Unsigned<std::uint64_t>(at, 8); }

private:
    template <typename T>
    std::optional<T> Unsigned(std::uint64_t at, unsigned count) const
    {
        if (!Has(at, count))
            return std::nullopt;
        T value = 0;
        for (unsigned i = 0; i < count; ++i) {
            // Picks bytes from the most significant down: 12 34 reads as 0x1234 big-endian and
            // 0x3412 little-endian.
            const unsigned index = bigEndian_ ? i : count - 1 - i;
            value = static_cast<T>((value << 8) | bytes_[static_cast<std::size_t>(at + index)]);
        }
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    bool bigEndian_;
};

} // namespace quarnet
