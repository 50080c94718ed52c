#pragma once

#include "ImageMap.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

enum class MapFormat { Png, Svg, Pdf };

// Raised when cairo cannot draw or encode the picture.
class EMapRenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case).
std::optional<MapFormat> MapFormatOf(std::string_view fileName);

// The picture of the image, encoded in the format, in memory: the caller writes the file,
// so that it can replace an earlier one only once the picture is whole. Raises EMapRenderError.
std::vector<std::uint8_t> RenderMap(const ImageMap& map, MapFormat format);
