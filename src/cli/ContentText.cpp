/*
 * Turns two facts about a payload, its fill and its end rule, into short texts for display.
 */
#include "ContentText.h"

#include "formats/FormatEnd.h"

std::string_view FillText(const PayloadFacts& facts)
{
    if (!facts.Fill)
        return {};
    return *facts.Fill == 0x00 ? "0x00" : "0xFF";
}

std::string_view EndText(const PayloadFacts& facts)
{
    const std::string_view format = quarnet::FormatName(facts.EndFormat);
    return format.empty() ? "padding" : format;
}
