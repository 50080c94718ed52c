#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace quarnet {

// A compressed stream that its library could not decode; what() is the format's name and the
// library's message (or, for a stream cut short, a sentence saying so): "xz: the compressed
// data is corrupt".
class EUnpackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes each piece of unpacked output, in order, before the next is decoded; it may raise to
// stop the decoding (the exception passes through).
using UnpackSink = std::function<void(std::span<const std::uint8_t>)>;

// Whether Unpack decodes the format of this FormatEnd name: gzip, xz, lzma-alone, bzip2, zstd.
bool IsCompressedFormat(std::string_view format);

// Decodes `bytes`, the streams of `format` back to back that FindFormatEnd found, by the
// format's own library, streaming: the output goes to sink in pieces of at most 64 KiB, so
// memory stays fixed (the LZMA dictionary at most MaxLzmaMemory) whatever the output's size;
// the caller's sink is the one place that limits it. Returns the bytes produced. Raises
// EUnpackError when the library rejects the data or the data ends inside a stream, and
// std::bad_alloc when the library runs out of memory.
std::uint64_t Unpack(std::string_view format, std::span<const std::uint8_t> bytes, const UnpackSink& sink);

} // namespace quarnet
