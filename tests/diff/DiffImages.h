#pragma once

#include "diff/DiffHashing.h"
#include "diff/DiffSide.h"
#include "ImageBuilder.h"
#include "TempDir.h"

#include <utility>

// Two images as diff reads them: each side listed from its file, then both hashed.
inline std::pair<quarnet::DiffSide, quarnet::DiffSide> DiffSidesOf(const ImageBuilder& a, const ImageBuilder& b)
{
    TempDir dir;
    a.WriteTo(dir.File("a.bin"));
    b.WriteTo(dir.File("b.bin"));
    const quarnet::DiffHashing plan = quarnet::PlanDiffHashing(dir.File("a.bin"), dir.File("b.bin"));
    std::pair<quarnet::DiffSide, quarnet::DiffSide> sides{quarnet::ReadDiffSide(dir.File("a.bin")),
                                                          quarnet::ReadDiffSide(dir.File("b.bin"))};
    quarnet::DigestExtracts(sides.first, sides.second, plan, quarnet::DefaultMaxHashedBytes);
    return sides;
}
