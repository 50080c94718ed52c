#pragma once

#include "image/ByteRange.h"

#include "formats/FormatEnd.h"

#include <cstdint>
#include <optional>

namespace quarnet {

class FileStream;

// Payloads up to this size are read whole to find their format's end; a larger one (only a
// chain over a file far larger than any firmware image has one) ends by the padding rule.
inline constexpr std::uint64_t MaxFormatPayloadSize = 64ull << 20;

// Where the data of the payload in the file ends, as `info --content`'s "Data size" and
// `extract --trim` take it: by its format (quarnet::FindDataEnd), else where its trailing
// padding begins; End counts from payload.Begin. Reads the payload (once, whole, when no
// larger than MaxFormatPayloadSize; a larger one ends by the padding rule). A file shorter
// than the range ends it sooner. Decoding to find a stream's end stops at the deadline, if
// one is given (see quarnet::FindFormatEnd). Raises EReadError.
DataEnd FindPayloadDataEnd(FileStream& file, const ByteRange& payload, const DecodeDeadline& deadline = {});

} // namespace quarnet
