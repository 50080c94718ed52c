/*
 * Finds a module by a path relative to the running executable, loads it and looks up its entry
 * point, turning each failure into EModuleError.
 */
#include "ModuleBesideProgram.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

std::string ModuleFileName(const std::string& fromProgram)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw EModuleError("Cannot find the module " + fromProgram + ": the running program's file is unknown. " + error.message());
    // Removes ".." by text alone: /opt/bin with ../lib/m.so gives /opt/lib/m.so.
    return (program.parent_path() / fromProgram).lexically_normal().string();
}

} // namespace

void* LoadModuleEntry(const std::string& fromProgram, const char* entryName)
{
    const std::string fileName = ModuleFileName(fromProgram);
    // RTLD_NOW makes unresolved functions fail here, not at a later call. The handle is never
    // closed, so the returned pointer stays valid.
    void* module = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        throw EModuleError("Cannot load the module " + fileName + ". " + dlerror());
    void* entry = dlsym(module, entryName);
    if (entry == nullptr)
        throw EModuleError("The module " + fileName + " has no entry point " + entryName + ". " + dlerror());
    return entry;
}
