/*
 * Populates the range through madvise, and does nothing where MADV_POPULATE_WRITE is not defined.
 */
#include "platform/stream/PrefaultPages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace quarnet {

void PrefaultPages([[maybe_unused]] void* begin, [[maybe_unused]] std::size_t size) noexcept
{
#ifdef MADV_POPULATE_WRITE
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    // madvise needs a page-aligned start: with 4096-byte pages, 10000 becomes 8192 and the length
    // grows by 1808 to reach the same end.
    const std::uintptr_t first = from & ~(pageSize - 1);
    ::madvise(reinterpret_cast<void*>(first), from + size - first, MADV_POPULATE_WRITE);
#endif
}

} // namespace quarnet
