/*
 * Turns name bytes, sizes, offsets and counts into the strings the picture shows. The two label
 * functions hand their bytes to ShownBytes, while the number functions do their own formatting
 * from the value alone.
 */
#include "map/MapTexts.h"

#include "text/ShownBytes.h"

#include <array>
#include <cstdio>

namespace quarnet {

std::string LabelOfBytes(std::string_view bytes)
{
    return ShownBytes::Latin1Text(bytes);
}

std::string LabelOfPath(std::string_view bytes)
{
    return ShownBytes::Text(bytes, ShowAs::Path);
}

std::string SizeText(std::uint64_t bytes)
{
    static constexpr std::array<const char*, 4> Units{"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Stops at TiB, the last unit, so the index stays inside Units and a larger size just gets a
    // larger number.
    while (value >= 1024.0 && unit + 1 < Units.size()) {
        value /= 1024.0;
        ++unit;
    }
    std::array<char, 32> text{};
    const bool whole = value >= 100.0 || value == static_cast<double>(static_cast<std::uint64_t>(value));
    std::snprintf(text.data(), text.size(), whole ? "%.0f %s" : "%.1f %s", value, Units[unit]);
    return text.data();
}

std::string OffsetText(std::uint64_t offset)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "0x%06llX", static_cast<unsigned long long>(offset));
    return text.data();
}

std::string GroupedNumber(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: for 2097152 that is 6 at i = 1 and 3 at i = 4, giving
        // 2,097,152. Without i > 0, a six-digit number would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace quarnet
