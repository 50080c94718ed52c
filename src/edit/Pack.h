#pragma once

#include "image/WorkProgress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// What pack or replace wrote.
struct PackReport {
    std::uint64_t Size = 0;
    bool Identical = false;             // pack: byte for byte the image unpacked
    std::vector<std::uint32_t> Changed; // block numbers
    std::vector<std::uint32_t> Moved;
    // A changed block's bytes 12-15 are not zero, but no check value scheme is known.
    bool UnknownCheckValueKept = false;
    // Blocks whose check value was due but was kept: past the bytes checked per image.
    std::vector<std::uint32_t> NotRecomputed;
};

// Builds the image that folder's manifest.json and files describe into outFileName
// (BuildImage's rules), reads it back (CheckBuiltImage) and only then writes it, through
// ReplacementFile. Raises EEditError for a manifest or files that cannot give an image.
// Tells progress the block files read.
PackReport PackFolder(const std::string& folder, const std::string& outFileName, WorkProgress& progress = NoProgress());

// Which block replace takes: the one block of a name, or a chain number.
struct BlockChoice {
    std::optional<std::string> Name;
    std::optional<std::uint32_t> Number;
};

struct ReplaceRequest {
    std::string ImageFile;
    BlockChoice Block;
    std::string PayloadFile;
    std::string OutFile;
    std::optional<std::string> Version;
    std::optional<std::string> Date;
};

// Puts the payload file into one block of the image, by pack's rules, and writes the
// result to OutFile, which must not be the image itself (EFCreateError). A name that no
// block or several blocks have is refused (EEditError), the latter with their numbers.
PackReport ReplaceBlock(const ReplaceRequest& request);

} // namespace quarnet
