/*
 * Draws a map through a shared library loaded at the first drawing, and turns the error results of
 * its C entry point back into exceptions.
 */
#include "map/MapModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace quarnet {

namespace {

std::string ModuleFileName(const std::string& fromProgram)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw EModuleError("Cannot find the module " + fromProgram + ": the running program's file is unknown. " + error.message(),
                           error.value());
    return (program.parent_path() / fromProgram).lexically_normal().string();
}

RenderMapEntry LoadRenderMapEntry()
{
    const std::string fileName = ModuleFileName(QUARNET_MAP_MODULE_FROM_PROGRAM);
    // RTLD_NOW resolves every undefined symbol here, so a missing function fails the load with a
    // message instead of ending the program in the middle of a drawing. The handle is never
    // closed, which keeps the entry pointer valid.
    void* module = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw EModuleError("Cannot load the module " + fileName + ". " + dlerror());
    void* entry = dlsym(module, RenderMapEntryName);
    if (entry == nullptr)
        throw EModuleError("The module " + fileName + " has no entry point " + RenderMapEntryName + ". " + dlerror());
    return reinterpret_cast<RenderMapEntry>(entry);
}

} // namespace

bool MapDrawingAvailable()
{
    return true;
}

std::vector<std::uint8_t> RenderMapInModule(const ImageMap& map, MapFormat format)
{
    // Initialised once, even when threads race to it; if loading throws, the static stays
    // uninitialised and the next call tries again.
    static const RenderMapEntry entry = LoadRenderMapEntry();
    std::vector<std::uint8_t> picture;
    std::string error;
    if (entry(&map, static_cast<int>(format), &picture, &error) != 0)
        throw EMapRenderError(error);
    return picture;
}

} // namespace quarnet
