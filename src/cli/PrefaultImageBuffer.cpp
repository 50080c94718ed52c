/*
 * Has the image buffer's pages populated for writing; does nothing where MADV_POPULATE_WRITE is
 * undefined.
 */
#include "PrefaultImageBuffer.h"

#include "ImageState.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void PrefaultImageBuffer()
{
#ifdef MADV_POPULATE_WRITE
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(ImageState.ImageBuffer.data());
    const std::uintptr_t end = begin + ImageLoadSize;
    // madvise needs a page-aligned start, so round down; the end stays put.
    const std::uintptr_t first = begin & ~(pageSize - 1);
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}
