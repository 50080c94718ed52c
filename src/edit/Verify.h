#pragma once

#include "edit/BlockChange.h"
#include "formats/Format.h"
#include "edit/EditOutput.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnet {

enum class FindingStatus {
    Holds,
    Fails,
    Note, // told, neither holding nor failing: no check value recognised, a block with none
};

struct VerifyFinding {
    FindingStatus Status = FindingStatus::Holds;
    std::string Check; // "signature", "bound", "inside", "adjacent", "device", "payload", "check-value"
    std::string Text;  // bytes of the image (names) may be in it: the caller escapes it
    // A check value finding of one block: its number, bytes 12-15 as the scheme reads them
    // and the value the scheme gives (none when it cannot be computed).
    std::optional<std::uint32_t> Block;
    std::optional<std::uint32_t> Stored;
    std::optional<std::uint32_t> Computed;
    // A payload finding of one block (Block set too): the payload's format; None for others.
    quarnet::Format Format = quarnet::Format::None;
};

struct VerifyReport {
    std::vector<VerifyFinding> Findings;
    bool AllHold() const;
};

// Whether the image is whole and consistent: the signature; the walk ends at the bound;
// every block lies inside the file; the chain is a run of adjacent blocks, and when a step
// takes the walk away from it, which block's (ChainCulprit); the device is known; and the
// check value in bytes 12-15 (RecogniseCheckValue): the scheme once, with how many blocks
// match, then each block's stored and computed value, each it does not match a failure.
// Without a signature, only that is told. Raises the platform's file errors and EEditError
// for a file larger than MaxEditImageSize.
VerifyReport VerifyImage(const std::string& imageFileName);
VerifyReport VerifyBytes(std::span<const std::uint8_t> bytes);

// What verify --fix wrote: every block whose header it changed.
struct FixReport {
    std::uint64_t Size = 0;
    std::vector<BlockChange> Changes;
};

// Writes a copy of the image with every span that ChainCulprit can repair clearly set to
// reach its continuation, then every check value of the recognised scheme that does not
// match set to the one computed (from the last block back, as a value may cover the next
// header). The copy must verify (walk, chain and check values) before it is written. Raises
// EEditError, writing nothing, when a break cannot be repaired clearly, when no span or
// check value needs repair (naming what else fails, if anything), and when the copy would
// not verify.
FixReport FixImage(const std::string& imageFileName, const EditOutput& out);

} // namespace quarnet
