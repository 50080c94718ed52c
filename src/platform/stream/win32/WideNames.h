#pragma once

// Win32 only. The programs hold file names as bytes of the system's ANSI code page, as a
// program that hands its bytes to the system's file calls does (main's arguments arrive
// so); the system's own calls take UTF-16. These turn one into the other.

#include <optional>
#include <string>
#include <string_view>

namespace quarnet {

// The UTF-16 form of bytes of the ANSI code page; none when they are no text of it.
std::optional<std::wstring> WideFromCodePage(std::string_view bytes);
// As WideFromCodePage, for a file name handed to the system: bytes that are no text of the
// code page become U+FFFD, which no file name holds, so such a name leads to no file.
std::wstring WideFileName(const std::string& fileName);
// The ANSI code page's bytes for UTF-16 (a character the code page lacks becomes '?').
std::string CodePageFromWide(std::wstring_view wide);

} // namespace quarnet
