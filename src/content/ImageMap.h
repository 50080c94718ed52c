#pragma once

#include "EntropyProfile.h"
#include "WalkChain.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One block as the picture shows it.
struct MapBlock {
    std::uint32_t Pos = 0;
    std::uint32_t Span = 0;
    std::uint32_t Length = 0;
    std::string Name; // raw bytes from the image
    bool PastEnd = false;
    std::string Note; // UTF-8, shown in the legend: what the payload holds, for example

    // The step to the next header: the span, or the length when the span is 0.
    std::uint64_t Step() const { return Span != 0 ? Span : Length; }
};

// Everything the picture of an image shows.
struct ImageMap {
    std::string FileName;          // raw bytes, shown as the title
    std::int64_t FileSize = 0;
    std::vector<MapBlock> Blocks;  // in chain order
    std::optional<WalkEnd> End;    // none when no walk ran: the file is not recognised
    std::uint32_t EndPos = 0;
    std::uint32_t Bound = 0;       // the walk's bound, ScanLimit - 16
    EntropyProfile Entropy;
};
