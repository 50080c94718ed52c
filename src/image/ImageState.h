#pragma once

#include <array>
#include <cstdint>
#include <string>

class FileStream;

// The whole buffer, and the front of it that a load fills; the last 64 KiB are never
// loaded, so header reads just past the walk's bound stay inside the buffer.
inline constexpr std::uint32_t ImageBufferSize = 0x200000;
inline constexpr std::uint32_t ImageLoadSize = 0x1F0000;

// Offsets of a block header's fields, from the start of the header.
inline constexpr std::uint32_t HeaderLengthOffset = 4;
inline constexpr std::uint32_t HeaderSpanOffset = 8;
inline constexpr std::uint32_t HeaderNameOffset = 16;
inline constexpr std::uint32_t HeaderDateOffset = 32;
inline constexpr std::uint32_t HeaderVersionOffset = 48;
inline constexpr std::uint32_t HeaderSize = 64;

// The one store of image data, alive for the whole run and zero at start.
struct TImageState {
    FileStream* ImageStream = nullptr; // set only while a load is in progress
    std::array<std::uint8_t, ImageBufferSize> ImageBuffer{};
    // The loaded front of ImageBuffer holds zero from here up to ImageLoadSize. Loads and
    // reloads keep it, so that loading a short file zeroes only what earlier loads may have
    // left behind its end rather than the whole front. Code that writes into the front by
    // other means sets it to ImageLoadSize. It starts there, so the first load clears all.
    std::uint32_t FrontZeroFrom = ImageLoadSize;
    std::uint32_t ScanLimit = 0;
    std::uint32_t BlockPos = 0;
    std::uint32_t BlockSpan = 0;
    std::uint32_t BlockLength = 0;
    std::string CurrentText;
};

extern TImageState ImageState;
