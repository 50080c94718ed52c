#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// How a walk came to its end.
enum class WalkEnd {
    Bound,    // the position reached ScanLimit - 16 or beyond
    ZeroStep, // a header whose span and length are both 0
    Repeat,   // the chain came back to a position it had visited
};

// Called for each visited header with its position and name. BlockSpan and BlockLength
// of ImageState hold the header's sizes as read before any reload.
using WalkVisit = std::function<void(std::uint32_t pos, std::string_view name)>;

// Visits the headers of ImageBuffer in chain order from position 0. With reloadEachStep,
// the image is read again from imageFileName at every step, before the visit.
WalkEnd WalkChain(const WalkVisit& visit, bool reloadEachStep, const std::string& imageFileName);
