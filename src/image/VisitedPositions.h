#pragma once

#include "image/ImageLayout.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace quarnet {

// One bit per position of the loaded front: the positions a walk has visited, so that a
// chain that comes back on itself ends instead of going round for ever. A second level of
// bits records which words hold a mark, so clearing after a short walk touches only those
// words instead of the whole 248 KiB. It must start zero: it lives in an Image's storage,
// which comes zero from the system, and has no initialiser of its own so that it stays so.
class VisitedPositions {
public:
    void Clear()
    {
        for (std::size_t group = 0; group < touched_.size(); ++group) {
            for (std::uint64_t words = touched_[group]; words != 0; words &= words - 1)
                bits_[group * 64 + static_cast<std::size_t>(std::countr_zero(words))] = 0;
            touched_[group] = 0;
        }
    }
    bool Has(std::uint32_t pos) const
    {
        return pos < ImageLoadSize && (bits_[pos / 64] >> (pos % 64) & 1U) != 0;
    }
    // pos must lie below ImageLoadSize.
    void Mark(std::uint32_t pos)
    {
        const std::uint32_t word = pos / 64;
        bits_[word] |= std::uint64_t{1} << (pos % 64);
        touched_[word / 64] |= std::uint64_t{1} << (word % 64);
    }

private:
    static_assert(ImageLoadSize % (64 * 64) == 0);
    std::array<std::uint64_t, ImageLoadSize / 64> bits_;
    std::array<std::uint64_t, ImageLoadSize / 64 / 64> touched_;
};

} // namespace quarnet
