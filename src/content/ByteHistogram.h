#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quarnet {

// How often each byte value occurs in some bytes.
class ByteHistogram {
public:
    void Add(const std::uint8_t* bytes, std::size_t count);
    void Remove(const std::uint8_t* bytes, std::size_t count);
    // Takes away the counts of bytes that this histogram's bytes include.
    ByteHistogram& operator-=(const ByteHistogram& part);

    std::uint64_t Count(std::uint8_t value) const { return counts_[value]; }
    std::uint64_t Total() const;
    // Shannon entropy in bits per byte, from 0 (one value) to 8 (all values equally often);
    // 0 for no bytes.
    double Entropy() const;

private:
    std::array<std::uint64_t, 256> counts_{};
};

} // namespace quarnet
