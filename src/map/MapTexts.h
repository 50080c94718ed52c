#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// Texts of the picture, in UTF-8.

// Bytes from an image, one Latin-1 character each; control bytes and the backslash are
// written as \xNN and \\, as plain output shows them.
std::string LabelOfBytes(std::string_view bytes);
// A file name as plain output shows a path (ShownBytes.h): UTF-8 where it is well formed.
std::string LabelOfPath(std::string_view bytes);
// "812 B", "12.5 KiB", "128 KiB", "1.4 MiB".
std::string SizeText(std::uint64_t bytes);
// "0x1F0000": at least six hex digits.
std::string OffsetText(std::uint64_t offset);
// "2,097,152".
std::string GroupedNumber(std::uint64_t value);

} // namespace quarnet
