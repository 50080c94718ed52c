// The map module, quarnet-map.so: RenderMap behind one C entry point, so that a program
// links cairo only when it loads this module to draw.
#include "MapModule.h"
#include "MapRender.h"

#include <type_traits>

// The module boundary: the error comes back as a text, for the loader to raise again.
extern "C" __attribute__((visibility("default"))) bool QuarnetRenderMap(const ImageMap& map, MapFormat format,
                                                                        std::vector<std::uint8_t>& picture, std::string& error)
{
    try {
        picture = RenderMap(map, format);
        return true;
    } catch (const EMapRenderError& failure) {
        error = failure.what();
        return false;
    }
}

// The entry point matches the type the loader calls it through.
static_assert(std::is_same_v<decltype(&QuarnetRenderMap), RenderMapEntry>);
