#pragma once

#include "ImageBuilder.h"
#include "PayloadKinds.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace quarnet;

// The 16-block image of 128 KiB blocks named block0..block15, with random bytes in one
// block's payload and 0xFF filler in another's; the rest are zero. The picture's tests read
// its bands and entropy curve back.
namespace SixteenBlockImage {

inline constexpr std::uint32_t BlockSize = 0x20000;
inline constexpr std::size_t RandomBlock = 5;
inline constexpr std::size_t FillBlock = 9;

inline ImageBuilder Build()
{
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    for (int i = 0; i < 16; ++i)
        chain.emplace_back("block" + std::to_string(i), BlockSize);
    ImageBuilder image = ImageBuilder::Chain(chain, 16 * BlockSize);
    PayloadKinds::Place(image.Bytes(), RandomBlock * BlockSize + 64, PayloadKinds::Random(BlockSize - 64));
    PayloadKinds::Place(image.Bytes(), FillBlock * BlockSize + 64, std::vector<std::uint8_t>(BlockSize - 64, 0xFF));
    return image;
}

} // namespace SixteenBlockImage
