#pragma once

#include <cstddef>

// The number of times operator new has run in this process; linking the counter into a
// benchmark replaces the global operator new and delete.
std::size_t HeapAllocations();
