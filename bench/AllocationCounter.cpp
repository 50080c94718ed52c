/*
 * Counts calls of operator new in one atomic; a size of 0 asks malloc for 1 byte, so null means
 * failure.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> Count{0};
}

std::size_t HeapAllocations() { return Count.load(); }

void* operator new(std::size_t size)
{
    ++Count;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
