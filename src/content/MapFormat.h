#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

enum class MapFormat { Png, Svg, Pdf };

// Raised when the picture cannot be drawn or encoded.
class EMapRenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case).
std::optional<MapFormat> MapFormatOf(std::string_view fileName);
