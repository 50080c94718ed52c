#pragma once

#include "formats/FormatEnd.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quarnet {

// The ends of formats whose headers tell them, read by hand with every read bounds-checked.
// Each gives nothing when the bytes at 0 are not of its format.
std::optional<FormatEnd> ElfEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> SquashfsEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> CramfsEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> Jffs2End(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> JpegEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> PngEnd(std::span<const std::uint8_t> bytes);

// JFFS2's node header CRC: CRC-32 (the zlib polynomial) started from 0 with no final
// inversion, over the node's first 8 bytes.
std::uint32_t Jffs2HeaderCrc(std::span<const std::uint8_t> firstEight);

} // namespace quarnet
