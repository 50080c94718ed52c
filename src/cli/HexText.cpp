/*
 * Writes a 32-bit value in hexadecimal, so 255 becomes 0x000000FF.
 */
#include "HexText.h"

#include <fmt/format.h>

std::string Hex32Text(std::uint32_t value)
{
    return fmt::format("0x{:08X}", value);
}
