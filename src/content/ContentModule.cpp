/*
 * Binds the loaded module's table once; if loading throws, the next call tries again.
 */
#include "ContentModule.h"

#include "ModuleBesideProgram.h"

const ContentModule& LoadedContentModule()
{
    static const ContentModule& module =
        *reinterpret_cast<ContentModuleEntry>(LoadModuleEntry(QUARNET_CONTENT_MODULE_FROM_PROGRAM, ContentModuleEntryName))();
    return module;
}
