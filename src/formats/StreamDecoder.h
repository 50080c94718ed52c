#pragma once

#include "formats/FormatEnd.h"
#include "platform/error/PlatformError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace quarnet {

// A compressed stream that its library could not decode; what() is the format's name and,
// for a stream the library refused, where and the library's message ("xz: corrupt at byte
// 2048: the compressed data is corrupt"), or, for a stream cut short, a sentence saying so.
// Rejected tells a stream the library refused from one that the bytes ended inside; Error()
// holds the offset and the library's message of a refused one.
class EUnpackError : public EPlatformError {
public:
    EUnpackError(const std::string& what, bool rejected, std::optional<DataError> error = {}, quarnet::Format format = {})
        : EPlatformError(what)
        , rejected_(rejected)
        , error_(std::move(error))
        , format_(format)
    {
    }
    bool Rejected() const { return rejected_; }
    const std::optional<DataError>& Error() const { return error_; }
    quarnet::Format Format() const { return format_; }

private:
    bool rejected_;
    std::optional<DataError> error_;
    quarnet::Format format_;
};

// Takes each piece of unpacked output, in order, before the next is decoded; it may raise to
// stop the decoding (the exception passes through).
using UnpackSink = std::function<void(std::span<const std::uint8_t>)>;

// What Unpack did: the bytes it produced, and where in the bytes given the data ended.
struct Unpacked {
    std::uint64_t Produced = 0;
    std::uint64_t End = 0;
};

// Decodes the data of `format` (IsCompressedFormat) that starts at byte 0 of `bytes` by the format's own library,
// streaming: the output goes to sink in pieces of at most 64 KiB, so memory stays fixed (the
// LZMA dictionary at most MaxLzmaMemory) whatever the output's size; the caller's sink is the
// one place that limits it. The data ends as FindFormatEnd says, at the end of the last of the
// streams back to back, and what follows it (padding) is left alone: the first stream is
// decoded once, here, whatever its size; a later one is written only once a count of its
// output has shown it whole (a later stream the library rejects is not part of the data).
// Raises EUnpackError when the bytes do not start with the format's header (StreamHeaders.h),
// when the library rejects the first stream (corrupt) or the bytes end inside a stream, and
// std::bad_alloc when the library runs out of memory.
Unpacked Unpack(Format format, std::span<const std::uint8_t> bytes, const UnpackSink& sink);

// One stream of gzip (a member), xz, lzma-alone or bzip2, decoded from byte 0 of the bytes
// given: what FindFormatEnd counts (taking the output only to count it) and Unpack writes.
struct OneStream {
    enum Kind { Ended, CutShort, Rejected, Stopped } How = Rejected;
    std::uint64_t End = 0;      // past the stream, when Ended; where the library stopped, when Rejected
    std::uint64_t Produced = 0; // bytes of output taken
    std::string Message;        // the library's, when Rejected
};
// Takes each piece of output; false stops the decoding there (Stopped).
using PieceTaker = std::function<bool(std::span<const std::uint8_t>)>;
OneStream DecodeOneStream(Format format, std::span<const std::uint8_t> bytes, const PieceTaker& take);

// zstd's frames back to back, the first `end` bytes (their end as the block headers give
// it), decoded with every check the frames carry (the content checksum, the stated content
// size): Ended once all are, or Rejected at the byte where libzstd refused them.
OneStream DecodeZstdFrames(std::span<const std::uint8_t> bytes, const PieceTaker& take);

} // namespace quarnet
