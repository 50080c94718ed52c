#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quarnet {

// The headers of the compressed streams, read strictly and by hand (every read
// bounds-checked) from byte 0 of the bytes given: a header that passes says the bytes are a
// stream of that format, so whatever its library rejects after it is corrupt data, not
// another kind of data. Each gives nothing when the bytes do not start with a whole, valid
// header of its format. What they read is also what an encoder needs to write a stream
// like the one there (see Recompress).

// gzip (RFC 1952): ID 1F 8B, CM 8 (deflate), no reserved flag bit, the optional fields
// (extra, name, comment) inside the bytes, and the header CRC-16 right when FHCRC is set.
struct GzipHeaderFields {
    std::uint64_t Size = 0;  // the header's length: where the deflate data begins
    std::uint8_t Flags = 0;  // FLG
    std::uint32_t Mtime = 0;
    std::uint8_t Xfl = 0;    // 2: the slowest level (9), 4: the fastest (1), 0: any other
    std::uint8_t Os = 0;
    std::optional<std::string> Extra;   // FEXTRA's bytes
    std::optional<std::string> Name;    // FNAME, without its terminating zero
    std::optional<std::string> Comment; // FCOMMENT, without its terminating zero
};
std::optional<GzipHeaderFields> ReadGzipHeader(std::span<const std::uint8_t> bytes);

// xz: the stream header's magic, a supported flags field and its CRC-32. Check is the
// stream's check type (LZMA_CHECK_*).
struct XzHeaderFields {
    unsigned Check = 0;
};
std::optional<XzHeaderFields> ReadXzHeader(std::span<const std::uint8_t> bytes);

// bzip2: "BZh" and a block size digit 1 to 9, then the magic of a first block or of the
// stream's end.
struct Bzip2HeaderFields {
    int BlockSize = 9; // the digit: hundreds of kilobytes per block
};
std::optional<Bzip2HeaderFields> ReadBzip2Header(std::span<const std::uint8_t> bytes);

// zstd: a frame header libzstd accepts (magic, descriptor without its reserved bit, window
// and sizes in bounds), or a skippable frame's.
struct ZstdHeaderFields {
    bool Skippable = false;
    bool Checksum = false;                   // the frame carries a content checksum
    std::optional<std::uint64_t> ContentSize; // when the header states it
    std::uint64_t WindowSize = 0;
    bool DictionaryId = false; // the frame needs a dictionary
};
std::optional<ZstdHeaderFields> ReadZstdHeader(std::span<const std::uint8_t> bytes);

// lzma-alone (the .lzma of xz --format=lzma and the LZMA SDK), which has no magic: the
// properties byte below 225 (lc, lp, pb), a dictionary size that the encoders write (2^n or
// 2^n + 2^(n-1), at least 4 KiB), the unpacked size unknown (all ones) or below 2^38 as
// liblzma's own detection wants, and the range coder's first byte, which is 0.
struct LzmaAloneHeaderFields {
    unsigned Lc = 3;
    unsigned Lp = 0;
    unsigned Pb = 2;
    std::uint32_t DictionarySize = 0;
    std::optional<std::uint64_t> StatedSize; // nothing: unknown, the stream ends in an end marker
};
inline constexpr std::uint64_t LzmaAloneHeaderSize = 13;
std::optional<LzmaAloneHeaderFields> ReadLzmaAloneHeader(std::span<const std::uint8_t> bytes);

} // namespace quarnet
