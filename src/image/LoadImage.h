#pragma once

#include <cstdint>
#include <string>

// Reads the first ImageLoadSize bytes of the file into ImageBuffer, zeroes the rest of
// that front when the file is shorter, sets ScanLimit and returns the file's size.
// Raises EFOpenError or EReadError; a failed open leaves ImageState as it was.
std::int64_t LoadImage(const std::string& fileName);

// Opens the file again and refreshes only the header windows [first, first + 64) and
// [second, second + 64) of the front, as a whole load would leave them, and sets
// ScanLimit. What a lookup walk step reads costs this much instead of a whole load.
void ReloadHeaderWindows(const std::string& fileName, std::uint32_t first, std::uint32_t second);
