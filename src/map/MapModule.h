#pragma once

#include "map/ImageMap.h"
#include "map/MapFormat.h"
#include "platform/error/PlatformError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarnet {

// The picture is drawn by a module, quarnet-map.so, that the program loads only to draw:
// cairo and the libraries under it cost a program several milliseconds of start-up, which
// every other command would pay for nothing.
//
// The boundary is one C entry point, "QuarnetRenderMap", that lets no exception out: it
// returns 0 with the picture, or non-zero with the error's text for the loader to raise
// again. Module and program come from one build, so the C++ objects passed by pointer are
// the same types on both sides.
using RenderMapEntry = int (*)(const ImageMap* map, int format, std::vector<std::uint8_t>* picture,
                               std::string* error) noexcept;
inline constexpr const char* RenderMapEntryName = "QuarnetRenderMap";

// Raised when the module cannot be found or loaded.
class EModuleError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// RenderMap through the module installed beside the running program (found from the
// program's own file, never from the working directory or a search path), loaded on first
// use and kept until the program ends. Raises EMapRenderError, and EModuleError when the
// module cannot be loaded.
std::vector<std::uint8_t> RenderMapInModule(const ImageMap& map, MapFormat format);

// False in a build without the module (no cairo: the Windows build), where map cannot draw.
bool MapDrawingAvailable();

} // namespace quarnet
