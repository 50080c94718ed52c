#pragma once

#include <string_view>

namespace quarnet {

// Whether a name taken from an image (bytes, not checked text) can become the name of a
// file inside a folder on this system when extension follows it: ".bin" for a block's file;
// empty when the name is the whole file name. Returns why not, as a clause for a message ("a
// name holding \, / or : cannot be a file name") that lives as long as the program, or an
// empty text when it can.
//
// Everywhere a zero byte, '\', '/' and ':' are refused (HoldsPathCharacter), so the name is
// never a path nor a stream of another file. On Windows, where the name reaches the system
// through the ANSI code page, also what Windows cannot hold or would turn into another file:
// bytes that are no text of that code page, control characters, < > " | ? *, a file name
// that ends in a space or a dot (Windows drops them; "v1." with ".bin" is "v1..bin", which
// ends in neither), and the reserved device names (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, with or without an extension), which open a device, not a file.
std::string_view FileNameRefusal(std::string_view name, std::string_view extension = ".bin");

// Whether the name holds '\', '/', ':' or a zero byte, which would make it a path (or a
// stream of another file) on every system.
inline bool HoldsPathCharacter(std::string_view name)
{
    constexpr std::string_view PathCharacters("\\/:\0", 4);
    return name.find_first_of(PathCharacters) != std::string_view::npos;
}

} // namespace quarnet
