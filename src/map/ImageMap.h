#pragma once

#include "content/EntropyProfile.h"
#include "image/WalkChain.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarnet {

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
    std::string FileName;          // raw bytes, shown as the title as paths are shown
    std::uint64_t FileSize = 0;
    // The position of every header, in chain order: all a hostile chain of two million
    // blocks needs past the bands, which give way to ticks at the headers.
    std::vector<std::uint32_t> Headers;
    // The blocks drawn and listed one by one, in chain order from the first: every block
    // while the picture draws bands, else those its legend lists.
    std::vector<MapBlock> Blocks;
    std::optional<WalkEnd> End;    // none when no walk ran: the file is not recognised
    std::uint32_t EndPos = 0;
    std::uint32_t Bound = 0;       // the walk's bound, ScanLimit - 16
    EntropyProfile Entropy;

    std::size_t BlockCount() const { return Headers.size(); }
    // Adds the next block of the chain, to be drawn or listed one by one.
    void AddBlock(MapBlock block)
    {
        Headers.push_back(block.Pos);
        Blocks.push_back(std::move(block));
    }
    // Adds the next block of the chain by its header alone.
    void AddHeader(std::uint32_t pos) { Headers.push_back(pos); }
};

} // namespace quarnet
