#pragma once

#include <QString>
#include <string_view>

// Bytes from an image shown one character per byte: each byte becomes the character of the
// same code (Latin-1), so nothing is lost, replaced or merged.
QString Latin1Text(std::string_view bytes);
