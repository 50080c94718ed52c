#pragma once

#include "map/ImageMap.h"
#include "map/MapFormat.h"

#include <cstdint>
#include <vector>

namespace quarnet {

// The picture of the image, encoded in the format, in memory: the caller writes the file,
// so that it can replace an earlier one only once the picture is whole. Raises EMapRenderError.
std::vector<std::uint8_t> RenderMap(const ImageMap& map, MapFormat format);

} // namespace quarnet
