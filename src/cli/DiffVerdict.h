#pragma once

#include "diff/DiffMatch.h"
#include "diff/DiffSide.h"

#include <string_view>

namespace quarnet {

// Whether diff finds its two sides the same, and the words that say why.
struct DiffVerdict {
    bool Identical = false;
    std::string_view Reason; // "the blocks are identical", "A is not a recognised image", ...
};

// Two recognised images are identical when every block is paired and every pair is
// identical. A side that is not a recognised image has no blocks to compare: two such files
// are identical only when they hold the same bytes (compared here, the whole files, up to
// the first difference), and an image never equals a file that is not one.
// Raises EPlatformError when a file cannot be read.
DiffVerdict JudgeDiff(const DiffSide& a, const DiffSide& b, const DiffSummary& summary);

} // namespace quarnet
