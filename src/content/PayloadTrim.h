#pragma once

#include "image/ByteRange.h"

#include <cstdint>

namespace quarnet {

class FileStream;

// The payload without its trailing padding, as PayloadFacts::DataSize measures it: the
// run of 0x00 or 0xFF that the payload ends with is dropped. Reads the payload backwards
// from its end, through the padding only. A file shorter than the range ends it sooner.
// Raises EReadError.
ByteRange TrimPadding(FileStream& file, const ByteRange& payload);

} // namespace quarnet
