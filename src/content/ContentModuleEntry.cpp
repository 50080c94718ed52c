// The content module, quarnet-content.so: SHA-256 by libcrypto and types by libmagic
// behind one C entry point, so that a program links them only when it loads this module.
#include "ContentModule.h"
#include "MagicSniffEngine.h"
#include "Sha256Engine.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) const ContentModule* QuarnetContentModule()
{
    static const ContentModule module{NewSha256Engine, NewMagicSniffEngine};
    return &module;
}

// The entry point matches the type the loader calls it through.
static_assert(std::is_same_v<decltype(&QuarnetContentModule), ContentModuleEntry>);
