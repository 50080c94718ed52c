#pragma once

#include "text/ShownBytes.h"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

namespace quarnet {

// A position or size as plain output shows it: "0x" and eight upper-case hexadecimal
// digits. Formatted as "{}"; written digit by digit, since the densest listing shows
// a million and a half of them.
struct Hex32 {
    std::uint32_t Value;
};

// A header word as info shows it: eight lower-case hexadecimal digits, no "0x" (the
// spelling of "word0" and "word12" in info --json and the unpack manifest).
struct HexWord32 {
    std::uint32_t Value;
};

} // namespace quarnet

template <>
struct fmt::formatter<quarnet::Hex32> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(quarnet::Hex32 hex, FormatContext& context) const
    {
        constexpr const char* Digits = quarnet::UpperHexDigits;
        char text[10] = {'0', 'x'};
        for (int i = 0; i < 8; ++i)
            text[2 + i] = Digits[hex.Value >> (28 - 4 * i) & 0xF];
        return std::copy(text, text + sizeof text, context.out());
    }
};

template <>
struct fmt::formatter<quarnet::HexWord32> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(quarnet::HexWord32 hex, FormatContext& context) const
    {
        const quarnet::WordDigits digits(hex.Value);
        return std::copy(digits.Text.begin(), digits.Text.end(), context.out());
    }
};
