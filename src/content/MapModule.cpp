/*
 * Calls the drawing module through a function pointer and turns its error text back into an
 * exception.
 */
#include "MapModule.h"

#include "ModuleBesideProgram.h"

namespace {

RenderMapEntry LoadRenderMapEntry()
{
    return reinterpret_cast<RenderMapEntry>(LoadModuleEntry(QUARNET_MAP_MODULE_FROM_PROGRAM, RenderMapEntryName));
}

} // namespace

std::vector<std::uint8_t> RenderMapInModule(const ImageMap& map, MapFormat format)
{
    // Kept after the first success; if loading throws, the next call tries again.
    static const RenderMapEntry entry = LoadRenderMapEntry();
    std::vector<std::uint8_t> picture;
    std::string error;
    if (!entry(map, format, picture, error))
        throw EMapRenderError(error);
    return picture;
}
