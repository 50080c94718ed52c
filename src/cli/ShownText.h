#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Output;

// How plain output shows bytes to people, so that a shown text is safe on a terminal and
// tells its bytes exactly. Everywhere a backslash shows as \\ and a control byte (below
// 0x20, and 0x7F) as \xNN. Texts from an image show a byte from 0x80 to 0xFF as \xNN too,
// so they are printable ASCII; paths keep the bytes of well-formed UTF-8 characters from
// U+00A0 on, so a UTF-8 name reads as such, and show other bytes from 0x80 on as \xNN.
enum class ShowAs { ImageText, Path };

std::size_t ShownWidth(std::string_view bytes, ShowAs as = ShowAs::ImageText);
// The Put functions return the width of what they wrote.
std::size_t PutShown(Output& out, std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::string Shown(std::string_view bytes, ShowAs as = ShowAs::ImageText);

// The shown text between double quotes, with a double quote inside it shown as \", so the
// quoted text ends where it seems to.
std::size_t QuotedWidth(std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::size_t PutQuoted(Output& out, std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::string Quoted(std::string_view bytes, ShowAs as = ShowAs::ImageText);

// Bytes from an image shown or quoted as above, in a column of the given width: the spaces
// after them are held back as Output holds padding.
void PutShownPadded(Output& out, std::string_view bytes, std::size_t width);
void PutQuotedPadded(Output& out, std::string_view bytes, std::size_t width);
