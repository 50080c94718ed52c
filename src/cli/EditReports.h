#pragma once

#include "edit/Pack.h"

#include <string>
#include <string_view>

namespace quarnet {

class Output;

// What pack, replace and verify --fix wrote, for people: "wrote OUT (N bytes)", then one
// line per block whose bytes differ ("changed block 3 "logo" at 0x00030000: payload,
// check value 0x1A2B3C4D → 0x5E6F7081"), or "no change: " and sameAs when the image is
// byte for byte the one it was made from.
void PutEditPlain(Output& out, const std::string& outName, const PackReport& report, std::string_view sameAs);

// The same as one JSON object: {"file", "size", "identical", "check_value_kept",
// "blocks": [{"number", "name", "changes": [...], "before": {...}, "after": {...}}]}.
void PutEditJson(Output& out, const std::string& outName, const PackReport& report);

} // namespace quarnet
