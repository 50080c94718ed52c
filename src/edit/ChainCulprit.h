#pragma once

#include "image/ImageLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnet {

// Whether the 64 bytes at pos read as a block header: inside bytes, a step of at least its
// header that does not wrap, a name of one or more characters and a version and a date of
// text (no control byte, no 0xFF before their zero). Erased flash, zeros and most payload
// bytes fail it; a header a hand or a tool wrote passes.
bool HeaderFits(std::span<const std::uint8_t> bytes, std::uint64_t pos);

// The block whose step took the walk away from the chain, and where the chain goes on.
struct ChainCulprit {
    enum class Lead {
        NoHeader, // the step leads to bytes that hold no header
        PastEnd,  // ... past the end of the file (to no header, or by its own step)
        ZeroStep, // span and length are both 0
        Short,    // the step is shorter than the header
        Wraps,    // the step wraps around past 2^32
    };
    std::uint32_t Number = 0; // in chain order, from 1
    std::size_t Index = 0;    // in the headers walked
    BlockHeader Header;
    Lead How = Lead::NoHeader;
    std::uint32_t Alignment = 1;  // of the positions up to the culprit's
    std::uint32_t SearchStep = 1; // between the positions looked at
    // The first header after it, every SearchStep bytes (or at its length, when that differs
    // from its span), from which a walk reaches the bound through headers that fit, every
    // block inside the file.
    std::optional<std::uint32_t> Continuation;
    bool SearchStopped = false; // the search gave up before it ended (its work is bounded)
    // The repair is clear: the step is plainly wrong (0, short, wrapping, or leading off the
    // chain's alignment, or the block's own check value matches the new step and not the
    // old), rather than the header it leads to damaged.
    bool Clear = false;
    std::string Unclear; // why not, when a continuation is found

    std::uint32_t NewStep() const { return *Continuation - Header.Pos; }
    // "block 4 "defaultdb" at 0x000B0000: span 0x00012345 leads to 0x000C2345, where no
    // header is; a header that continues the chain is at 0x000C0000: span 0x00010000 would
    // reach it". Bytes of the image (the name) are in it: the caller escapes it.
    std::string Text() const;
};

// Finds the culprit of a chain whose walk over bytes (the whole file) visited headers and
// broke: the first header whose step is 0, shorter than a header, wrapping, or leading
// past the end of the file is the culprit when it fits (its texts are text); else the
// block before the run of headers that do not fit which ends there led the walk astray.
// None for a whole chain (whatever its texts hold), for the last block of a file cut
// short, and when the run starts at the first header. The search for a continuation looks
// at no more than MostContinuationCandidates positions and 2^20 headers.
inline constexpr std::uint32_t MostContinuationCandidates = 65536;
std::optional<ChainCulprit> FindChainCulprit(std::span<const std::uint8_t> bytes, const std::vector<BlockHeader>& headers);

} // namespace quarnet
