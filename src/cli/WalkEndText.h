#pragma once

#include "image/WalkChain.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// The name JSON output gives the end of a walk: "bound", "zero-step" or "repeat".
std::string_view WalkEndName(WalkEnd end);

// The end told for people, with the position where the walk stopped.
std::string WalkEndDescription(WalkEnd end, std::uint32_t endPos);

} // namespace quarnet
