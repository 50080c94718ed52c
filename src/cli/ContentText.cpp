#include "cli/ContentText.h"

std::string_view FillText(const PayloadFacts& facts)
{
    if (!facts.Fill)
        return {};
    return *facts.Fill == 0x00 ? "0x00" : "0xFF";
}
