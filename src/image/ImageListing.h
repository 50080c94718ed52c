#pragma once

#include "image/DeviceTable.h"
#include "image/Image.h"
#include "image/Text16.h"
#include "image/WalkChain.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// One header the listing walk visited, with its sizes as the walk read them.
struct BlockRow {
    std::uint32_t Pos = 0;
    std::uint32_t Span = 0;
    std::uint32_t Length = 0;
};

// What Open finds in an image: its size, the signature, the chain and the device. It holds
// the loaded image, so the blocks' texts are read from it for as long as the listing lives.
struct ImageListing {
    Image Front;
    std::string FileName;
    std::uint64_t Size = 0;
    bool Signature = false;
    std::optional<WalkEnd> End;    // none for a file that is not recognised: no walk ran
    std::uint32_t EndPos = 0;      // the position where the walk ended
    std::vector<BlockRow> Blocks;  // in chain order
    std::optional<DeviceInfo> Device;

    // Whether the block's extract would run past the end of the file.
    bool PastEnd(const BlockRow& block) const;

    Text16 Name(const BlockRow& block) const { return Front.ReadText16(block.Pos + HeaderNameOffset); }
    Text16 Version(const BlockRow& block) const { return Front.ReadText16(block.Pos + HeaderVersionOffset); }
    Text16 Date(const BlockRow& block) const { return Front.ReadText16(block.Pos + HeaderDateOffset); }
};

// Loads the file as Open does, tests the signature and, when it holds, runs the listing
// walk (no reload) and identifies the device by the second name.
ImageListing ListImage(const std::string& fileName);

} // namespace quarnet
