#pragma once

#include "platform/window/Design.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// The window's texts are the system's: UTF-16.
using TText = std::wstring;

// Text written in UTF-8: the design's own words.
std::wstring Utf16(std::string_view utf8);

// The program holds file names, as an image holds its texts, as bytes of the system's ANSI
// code page, as a program that hands its bytes to the system's file calls does; these turn
// the system's UTF-16 into those bytes (a character the code page lacks becomes "?") and back.
std::string AnsiBytes(std::wstring_view text);
std::wstring AnsiText(std::string_view bytes);

inline std::wstring DesignText(std::string_view utf8)
{
    return Utf16(utf8);
}

// Bytes from an image (or a message that quotes them, or a file name) as the window shows
// them: read in the ANSI code page, with control bytes as their pictures, so a text always
// stays on one line.
std::wstring ImageText(std::string_view bytes);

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
