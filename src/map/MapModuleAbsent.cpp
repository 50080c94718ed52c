// The build without cairo: there is no module that draws.
#include "map/MapModule.h"

namespace quarnet {

bool MapDrawingAvailable()
{
    return false;
}

std::vector<std::uint8_t> RenderMapInModule(const ImageMap&, MapFormat)
{
    throw EModuleError("this build of quarnet-cli cannot draw pictures: it has no cairo");
}

} // namespace quarnet
