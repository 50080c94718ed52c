#pragma once

#include "ImageState.h"

#include <array>
#include <cstdint>

// One bit per position of the loaded front: the positions a walk has visited, so that a
// chain that comes back on itself ends instead of going round for ever.
class VisitedPositions {
public:
    void Clear() { bits_.fill(0); }
    bool Has(std::uint32_t pos) const
    {
        return pos < ImageLoadSize && (bits_[pos / 64] >> (pos % 64) & 1U) != 0;
    }
    // pos must lie below ImageLoadSize.
    void Mark(std::uint32_t pos) { bits_[pos / 64] |= std::uint64_t{1} << (pos % 64); }

private:
    std::array<std::uint64_t, ImageLoadSize / 64> bits_{};
};
