#pragma once

#include "formats/FormatEnd.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quarnet {

// The ends of compressed streams that start at byte 0, found by their own libraries.
// Each gives nothing when the bytes do not start such a stream or the decoder rejects them
// before their end. See FindFormatEnd for the cost.
std::optional<FormatEnd> GzipEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> XzEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> LzmaAloneEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> Bzip2End(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> ZstdEnd(std::span<const std::uint8_t> bytes);

} // namespace quarnet
