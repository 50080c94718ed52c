#include "HexText.h"

#include <cstdio>

std::string Hex32Text(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}
