#pragma once

#include "formats/Format.h"
#include "formats/StreamHeaders.h"
#include "platform/error/PlatformError.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnet {

// A stream that cannot be encoded again as the one that is there: a filter or option this
// build's library cannot write, or the library's refusal.
class EEncodeError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// What an encoder needs to write a stream like the one it was read from, by its format's
// own library (zlib, liblzma, libbz2, libzstd). Only the fields of Format are used.
struct StreamParameters {
    quarnet::Format Format = quarnet::Format::None; // a compressed one (IsCompressedFormat)
    int Level = 6; // gzip: from XFL (9, 1, else 6); xz: the preset whose dictionary it is; zstd: 3
    GzipHeaderFields Gzip;               // gzip: name, comment, extra, mtime, OS, flags
    unsigned Check = 0;                  // xz: LZMA_CHECK_*
    std::vector<std::uint64_t> Filters;  // xz: the filters before LZMA2 (BCJ), in order
    std::uint32_t DictionarySize = 0;    // xz, lzma-alone
    unsigned Lc = 3, Lp = 0, Pb = 2;     // lzma-alone
    std::optional<std::uint64_t> StatedSize; // lzma-alone: the header states the size...
    bool EndMarker = true;                    // ...and the stream ends in an end marker
    int BlockSize = 9;                   // bzip2: the digit, hundreds of kilobytes
    bool Checksum = false;               // zstd: the content checksum
    bool ContentSize = true;             // zstd: the frame header states the content size
    std::optional<unsigned> WindowLog;   // zstd: the window, when the header gives a power of two

    // For people: "level 9, name "db.txt", mtime 0, OS 3".
    std::string Text() const;
};

// The parameters of the first stream of `stream` (its header, read strictly, and for xz the
// first block's filter chain; for lzma-alone whether it ends in an end marker, found by
// decoding it). Nothing when the bytes do not start with a compressed stream's header.
std::optional<StreamParameters> ReadStreamParameters(std::span<const std::uint8_t> stream);

// `decoded` encoded as one stream with those parameters. Raises EEncodeError.
std::vector<std::uint8_t> EncodeStream(const StreamParameters& parameters, std::span<const std::uint8_t> decoded);

// What putting new decoded content into a block's current format gave.
struct Recompressed {
    StreamParameters Parameters;
    std::vector<std::uint8_t> Data; // the new stream
    std::uint64_t OldSize = 0;      // the stream that was there (its data, padding left out)
    // The stream that was there is what its own decoded bytes give, encoded again with
    // Parameters: byte for byte.
    bool Reproducible = false;
    // Why the stream that was there could not be decoded (EUnpackError's text, "gzip: corrupt
    // at byte 223: ..."): its header passed, so Parameters are its own, but its decoded bytes
    // are unknown and OldSize is by the padding rule. Empty for a whole stream.
    std::string OldDamage;
};

// Decodes the stream that is in `old` (a payload; Unpack's rules), reads its parameters and
// encodes `decoded` with them; also encodes the old decoded bytes, to tell Reproducible. A
// damaged old stream (corrupt, cut short) is no obstacle to putting good content in its place:
// OldDamage says why it could not be decoded. Raises EEncodeError, also when `old` starts
// with no compressed stream's header.
Recompressed Recompress(std::span<const std::uint8_t> old, std::span<const std::uint8_t> decoded);

} // namespace quarnet
