#pragma once

#include "Text16.h"

#include <array>
#include <cstdint>

// Bytes 32 to 34 of the image: the first three bytes of the first header's date text.
inline constexpr std::uint32_t ImageSignatureOffset = 32;
inline constexpr std::array<std::uint8_t, 3> ImageSignature{0x53, 0x4D, 0x54}; // "SMT"

// The readers do no range checking: callers keep pos + 63 inside ImageBuffer.
bool HasSignature();
std::uint32_t ReadBE32(std::uint32_t pos);
Text16 ReadText16(std::uint32_t pos);
