#pragma once

#include "platform/error/PlatformError.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace quarnet {

enum class MapFormat { Png, Svg, Pdf };

// Raised when the picture cannot be drawn or encoded.
class EMapRenderError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case).
std::optional<MapFormat> MapFormatOf(std::string_view fileName);

} // namespace quarnet
