#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Output;

// How plain output shows bytes to people. Texts from an image: a byte below 0x20, 0x7F or
// 0x80 to 0xFF shows as \xNN and a backslash as \\, so every shown text is printable ASCII
// and tells its bytes exactly. Paths given by the user keep their bytes (a UTF-8 name reads
// as such) and only their control bytes show as \xNN.
enum class ShowAs { ImageText, Path };

std::size_t ShownWidth(std::string_view bytes, ShowAs as = ShowAs::ImageText);
void PutShown(Output& out, std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::string Shown(std::string_view bytes, ShowAs as = ShowAs::ImageText);
