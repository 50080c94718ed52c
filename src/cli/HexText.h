#pragma once

#include <cstdint>
#include <string>

// "0x" and eight upper-case hexadecimal digits, as plain output shows positions.
std::string Hex32Text(std::uint32_t value);
