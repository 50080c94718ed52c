/*
 * Checks the first bytes of a buffer against five compressed formats and hands back the parsed
 * fields, or nothing at the first test that fails. gzip, bzip2 and lzma-alone are parsed here byte
 * by byte, while xz and zstd headers go to liblzma and libzstd. The readers share no state and can
 * be called in any order; none of them decompresses data.
 */
#include "formats/StreamHeaders.h"

#include "formats/ByteReader.h"

#include <lzma.h>
#include <zlib.h>
// The frame header's reader is in libzstd's advanced API: the window size and checksum flag
// are read nowhere else.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <limits>

namespace quarnet {

namespace {

constexpr std::uint8_t FlagHeaderCrc = 0x02;
constexpr std::uint8_t FlagExtra = 0x04;
constexpr std::uint8_t FlagName = 0x08;
constexpr std::uint8_t FlagComment = 0x10;
constexpr std::uint8_t FlagsReserved = 0xE0;

// A zero-terminated field from at: its text and the offset past the zero; nothing when the
// zero is not within the bytes.
std::optional<std::pair<std::string, std::uint64_t>> ZeroTerminated(std::span<const std::uint8_t> bytes, std::uint64_t at)
{
    if (at >= bytes.size())
        return std::nullopt;
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    const auto zero = std::find(begin, bytes.end(), 0);
    if (zero == bytes.end())
        return std::nullopt;
    // For "a.c" stored from offset 10, the zero is at 13 and the offset returned is 14.
    return std::pair(std::string(begin, zero), static_cast<std::uint64_t>(zero - bytes.begin()) + 1);
}

} // namespace

std::optional<GzipHeaderFields> ReadGzipHeader(std::span<const std::uint8_t> bytes)
{
    const ByteReader read(bytes, false);
    // The ten bytes confirmed here are what lets the fixed fields below be dereferenced without a
    // test.
    if (read.U8(0) != 0x1F || read.U8(1) != 0x8B || read.U8(2) != 0x08 || !read.Has(0, 10))
        return std::nullopt;
    GzipHeaderFields header;
    header.Flags = *read.U8(3);
    if ((header.Flags & FlagsReserved) != 0)
        return std::nullopt;
    header.Mtime = *read.U32(4);
    header.Xfl = *read.U8(8);
    header.Os = *read.U8(9);
    // The optional fields have no offsets of their own: at moves past each one present, so the
    // tests below must keep the stored order.
    std::uint64_t at = 10;
    if (header.Flags & FlagExtra) {
        const std::optional<std::uint16_t> length = read.U16(at);
        if (!length || !read.Has(at + 2, *length))
            return std::nullopt;
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at + 2);
        header.Extra = std::string(begin, begin + *length);
        // Two length bytes plus the data: a length of 6 read at 10 moves at to 18.
        at += 2u + *length;
    }
    if (header.Flags & FlagName) {
        auto name = ZeroTerminated(bytes, at);
        if (!name)
            return std::nullopt;
        header.Name = std::move(name->first);
        at = name->second;
    }
    if (header.Flags & FlagComment) {
        auto comment = ZeroTerminated(bytes, at);
        if (!comment)
            return std::nullopt;
        header.Comment = std::move(comment->first);
        at = comment->second;
    }
    if (header.Flags & FlagHeaderCrc) {
        const std::optional<std::uint16_t> stored = read.U16(at);
        if (!stored)
            return std::nullopt;
        // The CRC covers everything before its own two bytes, so at must not advance until it is
        // computed; the stored value is the low half of the CRC-32.
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(at));
        if (*stored != (crc & 0xFFFF))
            return std::nullopt;
        at += 2;
    }
    // A deflate stream has at least one byte (its first block's header).
    if (at >= bytes.size())
        return std::nullopt;
    header.Size = at;
    return header;
}

std::optional<XzHeaderFields> ReadXzHeader(std::span<const std::uint8_t> bytes)
{
    lzma_stream_flags flags{};
    // The decoder is given no length and reads 12 bytes, so the size test has to come first.
    if (bytes.size() < LZMA_STREAM_HEADER_SIZE || lzma_stream_header_decode(&flags, bytes.data()) != LZMA_OK)
        return std::nullopt;
    return XzHeaderFields{static_cast<unsigned>(flags.check)};
}

std::optional<Bzip2HeaderFields> ReadBzip2Header(std::span<const std::uint8_t> bytes)
{
    // The 48-bit magic numbers of a bzip2 block (the digits of pi) and of the stream's end
    // (of its square root).
    static constexpr std::uint8_t Block[6]{0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    static constexpr std::uint8_t End[6]{0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    if (bytes.size() < 10 || bytes[0] != 'B' || bytes[1] != 'Z' || bytes[2] != 'h' || bytes[3] < '1' || bytes[3] > '9')
        return std::nullopt;
    const auto magic = bytes.subspan(4, 6);
    // An empty input compresses to a stream with no block, whose end magic follows the digit
    // directly.
    if (!std::equal(magic.begin(), magic.end(), Block) && !std::equal(magic.begin(), magic.end(), End))
        return std::nullopt;
    return Bzip2HeaderFields{bytes[3] - '0'};
}

std::optional<ZstdHeaderFields> ReadZstdHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    ZSTD_frameHeader frame{};
    // 0: a whole header that libzstd accepts; above 0: the bytes end inside it.
    if (ZSTD_getFrameHeader(&frame, bytes.data(), bytes.size()) != 0)
        return std::nullopt;
    ZstdHeaderFields header;
    header.Skippable = frame.frameType == ZSTD_skippableFrame;
    header.Checksum = frame.checksumFlag != 0;
    // For a skippable frame libzstd puts the length of the skipped data in frameContentSize, which
    // is no unpacked size, so ContentSize stays empty.
    if (!header.Skippable && frame.frameContentSize != ZSTD_CONTENTSIZE_UNKNOWN)
        header.ContentSize = frame.frameContentSize;
    header.WindowSize = frame.windowSize;
    header.DictionaryId = frame.dictID != 0;
    return header;
}

std::optional<LzmaAloneHeaderFields> ReadLzmaAloneHeader(std::span<const std::uint8_t> bytes)
{
    const ByteReader read(bytes, false);
    if (!read.Has(0, LzmaAloneHeaderSize + 1) || bytes[0] >= 9 * 5 * 5 || bytes[LzmaAloneHeaderSize] != 0)
        return std::nullopt;
    LzmaAloneHeaderFields header;
    // The byte packs (Pb * 5 + Lp) * 9 + Lc: 0x5D is 93, giving Lc 3, Lp 0 and Pb 2.
    header.Lc = bytes[0] % 9;
    header.Lp = bytes[0] / 9 % 5;
    header.Pb = bytes[0] / 45;
    header.DictionarySize = *read.U32(1);
    const std::uint32_t dict = header.DictionarySize;
    // top is the highest set bit of dict; zero is kept away from __builtin_clz, whose result is
    // undefined for it. 12 MiB has top 8 MiB and passes as 8 + 4, while 5000 has top 4096, is
    // neither 4096 nor 6144, and is refused.
    const std::uint32_t top = dict == 0 ? 0 : std::uint32_t{1} << (31 - __builtin_clz(dict));
    if (dict < 4096 || (dict != top && dict != top + top / 2))
        return std::nullopt;
    const std::uint64_t size = *read.U64(5);
    if (size != std::numeric_limits<std::uint64_t>::max()) {
        if (size >= (std::uint64_t{1} << 38))
            return std::nullopt;
        header.StatedSize = size;
    }
    return header;
}

} // namespace quarnet
