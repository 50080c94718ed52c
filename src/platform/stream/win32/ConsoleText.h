#pragma once

#include <cstddef>

namespace quarnet {

// Win32 only. Text for standard output or error (descriptor 1 or 2) that goes to a console
// is written as UTF-16 (WriteConsoleW), each "\n" as "\r\n": a console shows every
// character so, whatever its code page, where UTF-8 bytes would show as other letters.
// Returns false, writing nothing, when the descriptor is no console (a pipe or a file,
// which take the UTF-8 bytes); else true, with error 0 or the errno of the failure.
bool WriteConsoleText(int descriptor, const void* bytes, std::size_t count, int& error) noexcept;

} // namespace quarnet
