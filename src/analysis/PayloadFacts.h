#pragma once

#include <cstdint>
#include <optional>

namespace quarnet {

// What the bytes of one payload are made of.
struct PayloadFacts {
    std::uint64_t Size = 0;
    double Entropy = 0.0;             // bits per byte
    std::optional<std::uint8_t> Fill; // 0x00 or 0xFF when every byte is that value
    // The size without the trailing run of 0x00 or 0xFF bytes: only the one value that the
    // payload ends with is taken as padding, so data ending in zeros before 0xFF filler
    // keeps its zeros.
    std::uint64_t DataSize = 0;
};

} // namespace quarnet
