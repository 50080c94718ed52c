#pragma once

#include "analysis/PayloadFacts.h"

#include <string_view>

namespace quarnet {

// How info shows the fill of a payload: "0x00", "0xFF", or empty for a payload that is not
// all one of them.
std::string_view FillText(const PayloadFacts& facts);

} // namespace quarnet
