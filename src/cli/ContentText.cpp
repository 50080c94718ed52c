#include "ContentText.h"

#include <fmt/format.h>

std::string EntropyText(double entropy)
{
    return fmt::format("{:.3f}", entropy);
}

std::string_view FillText(const PayloadFacts& facts)
{
    if (!facts.Fill)
        return {};
    return *facts.Fill == 0x00 ? "0x00" : "0xFF";
}
