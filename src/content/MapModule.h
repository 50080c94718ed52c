#pragma once

#include "ImageMap.h"
#include "MapFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// The picture drawn by the map module, quarnet-map.so: cairo and the libraries under it
// cost a program several milliseconds of start-up, so quarnet-cli loads them only to draw.

// The module's one entry point, "QuarnetRenderMap": RenderMap, with its error as a text.
using RenderMapEntry = bool (*)(const ImageMap& map, MapFormat format, std::vector<std::uint8_t>& picture, std::string& error);
inline constexpr const char* RenderMapEntryName = "QuarnetRenderMap";

// RenderMap through the module installed beside the running program, loaded on first use.
// Raises EMapRenderError, and EModuleError when the module cannot be loaded.
std::vector<std::uint8_t> RenderMapInModule(const ImageMap& map, MapFormat format);
