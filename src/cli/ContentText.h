#pragma once

#include "PayloadFacts.h"

#include <string>
#include <string_view>

// How info shows what a payload holds.

// Bits per byte with three decimals: "7.998".
std::string EntropyText(double entropy);
// "0x00", "0xFF", or empty for a payload that is not all one of them.
std::string_view FillText(const PayloadFacts& facts);
