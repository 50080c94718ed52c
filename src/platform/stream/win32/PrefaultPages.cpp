#include "platform/stream/PrefaultPages.h"

namespace quarnet {

// Windows has no call that maps pages for writing ahead of the writes (PrefetchVirtualMemory
// reads them in, which fresh pages do not need): they fault in as they are first written.
void PrefaultPages(void*, std::size_t) noexcept
{
}

} // namespace quarnet
