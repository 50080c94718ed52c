#pragma once

#include <cstdint>
#include <string>

// Reads the first ImageLoadSize bytes of the file into ImageBuffer, zeroes the rest of
// that front when the file is shorter (writing zeros only up to FrontZeroFrom, since the
// front is zero from there on), sets ScanLimit and returns the file's size.
// Raises EFOpenError or EReadError; a failed open leaves ImageState as it was.
std::int64_t LoadImage(const std::string& fileName);
