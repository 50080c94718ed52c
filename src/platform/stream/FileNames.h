#pragma once

#include <string_view>

namespace quarnet {

// Whether a name taken from an image (bytes, not checked text) can become the name of a
// file inside a folder on this system, as the text before an extension such as ".bin".
// Returns why not, as a clause for a message ("a name holding \, / or : cannot be a file
// name") that lives as long as the program, or an empty text when it can.
//
// Everywhere a zero byte, '\', '/' and ':' are refused, so the name is never a path nor a
// stream of another file. On Windows, where the name reaches the system through the ANSI
// code page, also what Windows cannot hold or would turn into another file: bytes that are
// no text of that code page, control characters, < > " | ? *, a name ending in a space or
// a dot (Windows drops them), and the reserved device names (CON, CONIN$, CONOUT$, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, with or without an extension), which open a device, not a file.
std::string_view FileNameRefusal(std::string_view name);

} // namespace quarnet
