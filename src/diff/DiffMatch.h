#pragma once

#include "diff/DiffSide.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace quarnet {

enum class DiffStatus { Identical, Different, OnlyA, OnlyB };

// A pair of blocks of the same name and occurrence, or a block found on one side only.
struct DiffEntry {
    DiffStatus Status = DiffStatus::Identical;
    std::size_t Occurrence = 1;  // the n-th block of this name on its side, from 1
    bool NameRepeats = false;    // the name occurs more than once on A or B
    const DiffBlock* A = nullptr;
    const DiffBlock* B = nullptr;

    std::string_view Name() const { return (A ? A : B)->Name.View(); }
};

struct DiffSummary {
    std::size_t Identical = 0;
    std::size_t Different = 0;
    std::size_t OnlyA = 0;
    std::size_t OnlyB = 0;

    // Every block paired, and every pair identical.
    bool AllIdentical() const { return Different == 0 && OnlyA == 0 && OnlyB == 0; }
};

// Pairs the n-th block of a name in A with the n-th block of that name in B. Pairs and
// blocks only in A come in A's chain order, then blocks only in B in B's. The entries
// point into the sides, which must outlive them.
std::vector<DiffEntry> MatchBlocks(const DiffSide& a, const DiffSide& b);

DiffSummary Summarise(const std::vector<DiffEntry>& entries);

// "identical", "different", "only-a", "only-b"
std::string_view DiffStatusName(DiffStatus status);

} // namespace quarnet
