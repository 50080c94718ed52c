#pragma once

#include "PayloadFacts.h"

#include <string_view>

// How info shows the fill of a payload: "0x00", "0xFF", or empty for a payload that is not
// all one of them.
std::string_view FillText(const PayloadFacts& facts);

// Whose rule gave the payload's data size: the name of its format, or "padding".
std::string_view EndText(const PayloadFacts& facts);
