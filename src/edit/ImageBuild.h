#pragma once

#include "edit/BlockChange.h"
#include "edit/CheckValue.h"
#include "edit/EditChain.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnet {

// One block to build: its header as recorded, and the payload it is to carry now.
struct BuildBlock {
    EditBlock Header;
    std::vector<std::uint8_t> Payload;
    bool Changed = false;      // the payload, or a text of the header, is not what was recorded
    bool CheckMatches = false; // the recorded bytes 12-15 held the value of the scheme
    std::string RecordedSha256; // of the recorded payload, for the read-back of unchanged blocks; may be empty
    // The recorded payload's bytes, when the caller holds them (replace); a changed block
    // is then compared byte for byte, else by RecordedSha256.
    std::span<const std::uint8_t> RecordedPayload;
    // The header as it was, when Header's texts were set anew (replace); none: Header.
    std::optional<EditBlock> Before;
    // Header's texts are not the recorded ones, which are not known (edited in pack's
    // manifest): told as a change of "texts".
    bool TextsEdited = false;
};

// An image to build from recorded blocks, some of them changed, and its tail.
struct BuildInput {
    std::vector<BuildBlock> Blocks; // a run of adjacent blocks from position 0 to End
    std::uint32_t End = 0;
    std::vector<std::uint8_t> Tail;
    std::optional<CheckScheme> Scheme;
    // Refuse, rather than move or resize any block, a payload longer than its block's room.
    bool KeepLayout = false;
};

struct BuildResult {
    std::vector<std::uint8_t> Bytes;
    std::vector<EditBlock> Blocks;      // the headers as built
    // Every block whose bytes differ from the recorded block's, in chain order: none when
    // the image built is the recorded one byte for byte.
    std::vector<BlockChange> Changes;
    // A changed block's bytes 12-15 are not zero and no scheme is known: they were kept.
    bool UnknownCheckValueKept = false;
    // Blocks whose check value was due but past the image's CheckBudget: kept as they were.
    std::vector<std::uint32_t> NotRecomputed;
};

// Lays the blocks out again. A payload no longer than before is filled up to the old step
// with the block's padding byte; a longer one makes the block longer by its growth rounded
// up to the chain's alignment, moving the blocks after it, and the last block (the one
// that reaches the bound) gives up as many bytes of its trailing padding, so the chain
// still ends at End. A length field equal to the span follows the new span. With a scheme,
// bytes 12-15 of every changed or moved block and every block whose value matched are
// computed anew, within the image's CheckBudget (past it they are kept, NotRecomputed).
// Raises EEditError, with the numbers, when a text is longer than 16 bytes, the last block
// has too little trailing padding, a block would start past the bound, or (KeepLayout) a
// payload is longer than its room, saying how many bytes are missing.
BuildResult BuildImage(const BuildInput& input);

// Reads the built bytes back as a new image: it must hold the signature, the walk must
// give the chain as built and end at the bound, unchanged blocks must hold their recorded
// payloads (SHA-256), changed ones the new bytes, recomputed check values must match
// (within a CheckBudget of its own), and the tail must follow. Raises EEditError naming
// the first difference.
void CheckBuiltImage(const BuildInput& input, const BuildResult& result);

} // namespace quarnet
