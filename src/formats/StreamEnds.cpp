#include "formats/StreamEnds.h"

#include "formats/StreamDecoder.h"

#include <lzma.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>

namespace quarnet {
namespace {

constexpr std::array<std::uint8_t, 3> GzipMagic{0x1F, 0x8B, 0x08};
constexpr std::array<std::uint8_t, 3> Bzip2Magic{'B', 'Z', 'h'};
// The 48-bit magic numbers of a bzip2 block (the digits of pi) and of the stream's end (of
// its square root).
constexpr std::array<std::uint8_t, 6> Bzip2BlockMagic{0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
constexpr std::array<std::uint8_t, 6> Bzip2EndMagic{0x17, 0x72, 0x45, 0x38, 0x50, 0x90};

bool StartsWith(std::span<const std::uint8_t> bytes, std::uint64_t at, std::span<const std::uint8_t> magic)
{
    return at <= bytes.size() && magic.size() <= bytes.size() - at &&
           std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

bool GzipHeader(std::span<const std::uint8_t> bytes)
{
    return StartsWith(bytes, 0, GzipMagic) && bytes.size() > 3 && (bytes[3] & 0xE0) == 0;
}

bool XzHeader(std::span<const std::uint8_t> bytes)
{
    lzma_stream_flags flags{};
    return bytes.size() >= LZMA_STREAM_HEADER_SIZE && lzma_stream_header_decode(&flags, bytes.data()) == LZMA_OK;
}

bool Bzip2Header(std::span<const std::uint8_t> bytes)
{
    return StartsWith(bytes, 0, Bzip2Magic) && bytes.size() >= 10 && bytes[3] >= '1' && bytes[3] <= '9' &&
           (StartsWith(bytes, 4, Bzip2BlockMagic) || StartsWith(bytes, 4, Bzip2EndMagic));
}

bool ZstdHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return false;
    const std::uint32_t magic = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return magic == ZSTD_MAGICNUMBER || (magic & ZSTD_MAGIC_SKIPPABLE_MASK) == ZSTD_MAGIC_SKIPPABLE_START;
}

// The header has no magic: properties (lc, lp, pb) below 225, a dictionary size that the
// encoders write (2^n or 2^n + 2^(n-1)), the unpacked size unknown (all ones) or below 2^38
// as liblzma's own detection wants, and the range coder's first byte, which is 0.
bool LzmaAloneHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 14 || bytes[0] >= 9 * 5 * 5 || bytes[13] != 0)
        return false;
    std::uint32_t dict = 0;
    for (int i = 4; i >= 1; --i)
        dict = dict << 8 | bytes[static_cast<std::size_t>(i)];
    std::uint64_t size = 0;
    for (int i = 12; i >= 5; --i)
        size = size << 8 | bytes[static_cast<std::size_t>(i)];
    const std::uint32_t top = dict == 0 ? 0 : std::uint32_t{1} << (31 - __builtin_clz(dict));
    if (dict < 4096 || (dict != top && dict != top + top / 2))
        return false;
    return size == std::numeric_limits<std::uint64_t>::max() || size < (std::uint64_t{1} << 38);
}

// Counts a stream's output, and stops it past the budget or the deadline.
class OutputCount {
public:
    OutputCount(std::uint64_t budget, const DecodeDeadline& deadline)
        : budget_(budget)
        , deadline_(deadline)
    {
    }
    bool Take(std::span<const std::uint8_t> piece)
    {
        counted_ += piece.size();
        stopped_ = counted_ > budget_ || (deadline_ && std::chrono::steady_clock::now() >= *deadline_);
        return !stopped_;
    }

private:
    std::uint64_t budget_;
    const DecodeDeadline& deadline_;
    std::uint64_t counted_ = 0;
    bool stopped_ = false;
};

// Streams back to back: the first one decides whether the bytes are of the format at all; a
// later one that the decoder rejects is not part of the data. One that the work bound stops
// leaves the end unknown.
std::optional<FormatEnd> Concatenated(std::string_view format, std::span<const std::uint8_t> bytes,
                                      const DecodeDeadline& deadline)
{
    if (!StreamHeaderAt(format, bytes, 0))
        return std::nullopt;
    OutputCount count(DecodeBudget(bytes.size()), deadline);
    const PieceTaker take = [&](std::span<const std::uint8_t> piece) { return count.Take(piece); };
    std::uint64_t at = 0;
    std::uint64_t unpacked = 0;
    do {
        const OneStream one = DecodeOneStream(format, bytes.subspan(static_cast<std::size_t>(at)), take);
        if (one.How == OneStream::Stopped)
            return FormatEnd{format, bytes.size(), false, std::nullopt, false, true};
        if (one.How == OneStream::CutShort)
            return FormatEnd{format, bytes.size(), true, std::nullopt, false, false};
        if (one.How == OneStream::Rejected) {
            if (at == 0)
                return std::nullopt;
            break;
        }
        at += one.End;
        unpacked += one.Produced;
    } while (format != "lzma-alone" && StreamHeaderAt(format, bytes, at));
    return FormatEnd{format, at, false, unpacked, false, false};
}

} // namespace

bool StreamHeaderAt(std::string_view format, std::span<const std::uint8_t> bytes, std::uint64_t at)
{
    if (at >= bytes.size())
        return false;
    const std::span<const std::uint8_t> from = bytes.subspan(static_cast<std::size_t>(at));
    if (format == "gzip")
        return GzipHeader(from);
    if (format == "xz")
        return XzHeader(from);
    if (format == "bzip2")
        return Bzip2Header(from);
    if (format == "zstd")
        return ZstdHeader(from);
    if (format == "lzma-alone")
        return LzmaAloneHeader(from);
    return false;
}

std::string_view CompressedFormatOf(std::span<const std::uint8_t> bytes)
{
    // In FindFormatEnd's order: lzma-alone, which has no magic, last.
    for (const std::string_view format : {"gzip", "xz", "bzip2", "zstd", "lzma-alone"})
        if (StreamHeaderAt(format, bytes, 0))
            return format;
    return {};
}

std::uint64_t DecodeBudget(std::uint64_t size)
{
    return MaxUnpackedPerPackedByte * size + (1u << 20);
}

std::optional<FormatEnd> GzipEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated("gzip", bytes, deadline);
}

std::optional<FormatEnd> XzEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated("xz", bytes, deadline);
}

std::optional<FormatEnd> LzmaAloneEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated("lzma-alone", bytes, deadline);
}

std::optional<FormatEnd> Bzip2End(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated("bzip2", bytes, deadline);
}

std::optional<FormatEnd> ZstdEnd(std::span<const std::uint8_t> bytes)
{
    if (!ZstdHeader(bytes))
        return std::nullopt;
    std::uint64_t at = 0;
    std::optional<std::uint64_t> unpacked = 0;
    while (StreamHeaderAt("zstd", bytes, at)) {
        const std::uint8_t* frame = bytes.data() + at;
        const std::size_t left = static_cast<std::size_t>(bytes.size() - at);
        const std::size_t size = ZSTD_findFrameCompressedSize(frame, left);
        if (ZSTD_isError(size)) {
            if (ZSTD_getErrorCode(size) == ZSTD_error_srcSize_wrong)
                return FormatEnd{"zstd", bytes.size(), true, std::nullopt, false, false};
            if (at == 0)
                return std::nullopt;
            break; // not a frame after all: the data ended before it
        }
        const unsigned long long content = ZSTD_getFrameContentSize(frame, left);
        if (content == ZSTD_CONTENTSIZE_UNKNOWN || content == ZSTD_CONTENTSIZE_ERROR)
            unpacked.reset();
        else if (unpacked)
            *unpacked += content;
        at += size;
    }
    return FormatEnd{"zstd", at, false, unpacked, unpacked.has_value(), false};
}

} // namespace quarnet
