#pragma once

// Win32 only. The programs hold file names as UTF-8, as the user gave them (the wide command
// line, the Open dialog, a drop) and as the system's file calls take them, in UTF-16: any
// name Windows holds reaches its file. Texts from an image are bytes of the system's ANSI
// code page (a block's name becomes a file name through it). These turn one into the other.

#include <optional>
#include <string>
#include <string_view>

namespace quarnet {

// The UTF-16 form of bytes of the ANSI code page; none when they are no text of it.
std::optional<std::wstring> WideFromCodePage(std::string_view bytes);

// A file name (UTF-8) as the system's calls take it: bytes that are no UTF-8 become U+FFFD,
// which no file name holds, so such a name leads to no file.
std::wstring WideFileName(const std::string& fileName);
// UTF-16 from the system (a file name, an argument) as UTF-8; a lone surrogate, which no
// UTF-8 holds, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

} // namespace quarnet
