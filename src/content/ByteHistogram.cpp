#include "content/ByteHistogram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quarnet {

void ByteHistogram::Add(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        ++counts_[bytes[i]];
}

void ByteHistogram::Remove(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        --counts_[bytes[i]];
}

ByteHistogram& ByteHistogram::operator-=(const ByteHistogram& part)
{
    for (std::size_t i = 0; i < counts_.size(); ++i)
        counts_[i] -= part.counts_[i];
    return *this;
}

std::uint64_t ByteHistogram::Total() const
{
    return std::accumulate(counts_.begin(), counts_.end(), std::uint64_t{0});
}

double ByteHistogram::Entropy() const
{
    const std::uint64_t total = Total();
    if (total == 0)
        return 0.0;
    const auto n = static_cast<double>(total);
    double sum = 0.0; // sum of c * log2(c)
    for (const std::uint64_t count : counts_) {
        if (count > 1) {
            const auto c = static_cast<double>(count);
            sum += c * std::log2(c);
        }
    }
    // -sum p log2 p = log2 n - (sum c log2 c) / n; rounding may leave a hair below 0
    return std::max(0.0, std::log2(n) - sum / n);
}

} // namespace quarnet
