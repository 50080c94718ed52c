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

// Where one payload's data ends, as `info --content`'s "Data size" and `extract --trim` take
// it: by its format (quarnet::FindDataEnd), else where its trailing padding begins.
struct PayloadDataEnd {
    ByteRange Data;
    std::optional<quarnet::FormatEnd> Format; // with EndNotFound, the padding rule gave Data
    // The padding rule dropped bytes that, with no format to tell, may be the data's own.
    bool MayHaveCutData = false;
};

// Reads the payload (once, whole, when no larger than MaxFormatPayloadSize). A file shorter
// than the range ends it sooner. Decoding to find a stream's end stops at the deadline, if
// one is given (see quarnet::FindFormatEnd). Raises EReadError.
PayloadDataEnd FindPayloadDataEnd(FileStream& file, const ByteRange& payload, const DecodeDeadline& deadline = {});

} // namespace quarnet
