#pragma once

#include <cstddef>

namespace quarnet {

// Asks the system to map the pages of [begin, begin + size) for writing in one call, so that
// filling them takes no fault per page. Only a hint: where the system has no such call, or
// refuses it, the pages fault in as they are first written.
void PrefaultPages(void* begin, std::size_t size) noexcept;

} // namespace quarnet
