#pragma once

#include "platform/window/Design.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// The window's texts are the system's: UTF-16.
using TText = std::wstring;

// Text written in UTF-8, such as the design's own words or a file name of the streams.
std::wstring Utf16(std::string_view utf8);
// The file streams' name of a file the system named in UTF-16.
std::string Utf8(std::wstring_view text);

inline std::wstring DesignText(std::string_view utf8)
{
    return Utf16(utf8);
}

// Bytes from an image as the window shows them: read in the system's ANSI code page, as a
// program that hands bytes to the system does, with control bytes as their pictures, so a
// text always stays on one line.
std::wstring ImageText(std::string_view bytes);

// Bytes of a message that may hold both a UTF-8 file name and an image's bytes: UTF-8 when
// they are well-formed UTF-8, else the ANSI code page; control characters as their pictures.
std::wstring MessageText(std::string_view bytes);

// Every character as the window shows it (VisibleCharacter).
std::wstring VisibleText(std::wstring text);

// The caption that shows text literally: every "&" doubled, so none is taken as a mnemonic
// mark. The controls take their captions with marks; the message boxes take them out.
std::wstring QuoteMnemonics(std::wstring_view text);
// The text a caption shows, without its marks: "&&" as "&", a single "&" left out.
std::wstring WithoutMnemonics(std::wstring_view caption);

// A count as plain decimal digits, with no separators or unit.
std::wstring NumberText(std::uint64_t number);

} // namespace quarnet
