#pragma once

#include "image/Image.h"
#include "image/ImageLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quarnet {

// How a walk came to its end.
enum class WalkEnd {
    Bound,    // the position reached ScanLimit - 16 or beyond
    ZeroStep, // a header whose span and length are both 0
    Repeat,   // the chain came back to a position it had visited
};

// Where a walk ended, and why.
struct WalkResult {
    WalkEnd End = WalkEnd::Bound;
    std::uint32_t EndPos = 0; // the position the walk stopped at (BlockPos)
};

// How a walk reads the image: as loaded, or the named file anew at every step, so that the
// visits see the file as it is now.
class Reload {
public:
    static Reload None() { return Reload(); }
    static Reload EachStepFrom(std::string fileName) { return Reload(std::move(fileName)); }

    bool EachStep() const { return eachStep_; }
    const std::string& FileName() const { return fileName_; }

private:
    Reload() = default;
    explicit Reload(std::string fileName) : eachStep_(true), fileName_(std::move(fileName)) {}

    bool eachStep_ = false;
    std::string fileName_;
};

// How a walk's end is named in JSON: "bound", "zero-step" or "repeat".
std::string_view WalkEndName(WalkEnd end);
// The end told for people, with the position where the walk stopped:
// "bound: the next position, 0x00200000, is not below 0x1F0000 - 16".
std::string WalkEndDescription(WalkEnd end, std::uint32_t endPos);
// The same, short enough to stand beside the mark of the end in a picture.
std::string WalkEndMark(WalkEnd end, std::uint32_t endPos);

// Called for each visited header, with its sizes and name as read before any reload. With a
// reload each step, the image already holds the file as it is now when the visit runs.
using WalkVisit = std::function<void(const BlockHeader& header)>;

// Visits the image's headers in chain order from position 0, stepping by BlockSpan (or
// BlockLength when the span is 0) modulo 2^32, until a position reaches ScanLimit - 16,
// a header's step is 0, or the chain comes back to a position it visited.
WalkResult WalkChain(Image& image, const Reload& reload, const WalkVisit& visit);

} // namespace quarnet
