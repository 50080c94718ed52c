#include "cli/ContentText.h"

namespace quarnet {

std::string_view FillText(const PayloadFacts& facts)
{
    if (!facts.Fill)
        return {};
    return *facts.Fill == 0x00 ? "0x00" : "0xFF";
}

} // namespace quarnet
