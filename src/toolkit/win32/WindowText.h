#pragma once

#include "toolkit/Design.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// The window's texts are the system's: UTF-16.
using TText = std::wstring;

// Text written in UTF-8: the design's own words.
std::wstring Utf16(std::string_view utf8);


inline std::wstring DesignText(std::string_view utf8)
{
    return Utf16(utf8);
}

// Bytes from an image as the window shows them: read in the ANSI code page, with control
// bytes as their pictures, so a text always stays on one line. Bytes that are no text of
// the code page show as the system's default character.
std::wstring ImageText(std::string_view bytes);

// A message as the window shows it: UTF-8, as the program holds file names
// (platform/stream/win32/WideNames.h) and the system's reasons, with control characters as
// their pictures.
std::wstring MessageText(std::string_view utf8);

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
