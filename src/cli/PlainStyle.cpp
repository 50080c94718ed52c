/*
 * Chooses how plain output is fitted and how sizes are written. ForStandardOutput asks for a width
 * only when standard output is a terminal, and SizeText and SizeNumber share HumanSize and differ
 * only in the unit word of the plain form.
 */
#include "cli/PlainStyle.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace quarnet {

PlainStyle PlainStyle::ForStandardOutput(bool human)
{
    return {human, IsTerminal(StandardStream::Output) ? TerminalWidth(StandardStream::Output) : 0};
}

std::size_t TerminalWidth(StandardStream stream)
{
    if (const unsigned columns = TerminalColumns(stream); columns > 0)
        return columns;
    if (const char* variable = std::getenv("COLUMNS")) {
        const std::string_view text(variable);
        std::size_t columns = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
        // The whole variable must be one positive number: "120" is taken, while "120x", "0" and an
        // empty value fall through to 80.
        if (error == std::errc() && end == text.data() + text.size() && columns > 0)
            return columns;
    }
    return 80;
}

std::string SizeText(std::uint64_t bytes, bool human)
{
    return human ? HumanSize(bytes) : fmt::format("{} bytes", bytes);
}

std::string SizeNumber(std::uint64_t bytes, bool human)
{
    return human ? HumanSize(bytes) : fmt::format("{}", bytes);
}

// Example: 1500000 bytes reach unit M with whole 1 and rest 451424; the rest rounds up to 5
// tenths, so tenths is 15 and the text "1.5M".
std::string HumanSize(std::uint64_t bytes)
{
    if (bytes < 1024)
        return fmt::format("{}", bytes);
    static constexpr char Units[] = "KMGTPE";
    // Tenths of the unit, rounded up as ls rounds, computed in integers: no size is shown
    // smaller than it is.
    std::size_t unit = 0;
    std::uint64_t scale = 1024;
    // Stops at E, the last unit, so scale ends at 2^60 at most and cannot overflow.
    while (unit + 1 < sizeof Units - 1 && bytes / scale >= 1024) {
        scale *= 1024;
        ++unit;
    }
    const std::uint64_t whole = bytes / scale;
    const std::uint64_t rest = bytes % scale;
    if (whole < 10) {
        // rest < scale <= 2^60, so ten times it stays in 64 bits.
        const std::uint64_t tenths = whole * 10 + (rest * 10 + scale - 1) / scale;
        if (tenths < 100)
            return fmt::format("{}.{}{}", tenths / 10, tenths % 10, Units[unit]);
        // 9.95 and up shows as 10, without a decimal.
        return fmt::format("{}{}", tenths / 10, Units[unit]);
    }
    const std::uint64_t rounded = whole + (rest != 0 ? 1 : 0);
    // Rounding up can fill the unit: 1048575 bytes are 1023K and a rest, which rounds to 1024 and
    // is shown as "1.0M".
    if (rounded >= 1024 && unit + 1 < sizeof Units - 1)
        return fmt::format("1.0{}", Units[unit + 1]);
    return fmt::format("{}{}", rounded, Units[unit]);
}

} // namespace quarnet
