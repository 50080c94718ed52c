#pragma once

#include "digest/ExtractReader.h"
#include "image/ImageListing.h"
#include "image/Text16.h"
#include "image/WalkChain.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// One block of an image as diff compares it: its texts, copied out of the loaded image so
// that the side keeps no 2 MiB buffer, and the summary of its extract.
struct DiffBlock {
    BlockRow Row;
    Text16 Name;
    Text16 Version;
    Text16 Date;
    std::uint32_t Word0 = 0;  // header bytes 0-3, read big-endian
    std::uint32_t Word12 = 0; // header bytes 12-15, often a check value
    bool PastEnd = false;
    ExtractSummary Extract; // once hashed (DigestExtracts)
};

// One of the two images of a diff.
struct DiffSide {
    std::string FileName;
    std::uint64_t Size = 0;
    bool Signature = false;
    std::optional<WalkEnd> End;
    std::uint32_t EndPos = 0;
    std::vector<DiffBlock> Blocks; // in chain order; none when not recognised
};

// Lists the image as info does; the extracts are left to DigestExtracts.
DiffSide ReadDiffSide(const std::string& fileName);

} // namespace quarnet
