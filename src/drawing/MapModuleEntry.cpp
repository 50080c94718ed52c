// The map module, quarnet-map.so: RenderMap behind one C entry point, so that a program
// links cairo only when it loads this module to draw.
#include "drawing/MapRender.h"
#include "map/MapModule.h"

#include <exception>
#include <new>
#include <type_traits>

namespace quarnet {

namespace {

// Even copying the text may fail for want of memory; the short fallback needs none.
void Tell(std::string* error, const char* text) noexcept
{
    try {
        *error = text;
    } catch (...) {
        *error = "Out of memory";
    }
}

} // namespace

// The boundary lets nothing through but the result: every failure comes back as a text.
extern "C" __attribute__((visibility("default"))) int QuarnetRenderMap(const ImageMap* map, int format,
                                                                       std::vector<std::uint8_t>* picture,
                                                                       std::string* error) noexcept
{
    try {
        *picture = RenderMap(*map, static_cast<MapFormat>(format));
        return 0;
    } catch (const std::bad_alloc&) {
        Tell(error, "Out of memory");
    } catch (const std::exception& failure) {
        Tell(error, failure.what());
    } catch (...) {
        Tell(error, "The picture could not be drawn");
    }
    return 1;
}

// The entry point matches the type the loader calls it through.
static_assert(std::is_same_v<decltype(&QuarnetRenderMap), RenderMapEntry>);

} // namespace quarnet
