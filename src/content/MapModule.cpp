#include "MapModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {

// The module's place, from the folder of the running program: the same in the build tree
// and in any installed prefix.
std::string ModuleFileName()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw EMapRenderError("Cannot find the map module: the running program's file is unknown. " + error.message());
    return (program.parent_path() / QUARNET_MAP_MODULE_FROM_PROGRAM).lexically_normal().string();
}

RenderMapEntry LoadEntry()
{
    const std::string fileName = ModuleFileName();
    void* module = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw EMapRenderError("Cannot load the map module " + fileName + ". " + dlerror());
    void* entry = dlsym(module, RenderMapEntryName);
    if (entry == nullptr)
        throw EMapRenderError("The map module " + fileName + " has no entry point. " + dlerror());
    return reinterpret_cast<RenderMapEntry>(entry);
}

} // namespace

std::vector<std::uint8_t> RenderMapInModule(const ImageMap& map, MapFormat format)
{
    static const RenderMapEntry entry = LoadEntry();
    std::vector<std::uint8_t> picture;
    std::string error;
    if (!entry(map, format, picture, error))
        throw EMapRenderError(error);
    return picture;
}
