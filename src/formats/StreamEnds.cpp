#include "formats/StreamEnds.h"

#include "formats/StreamDecoder.h"
#include "formats/StreamHeaders.h"

#include <lzma.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>

namespace quarnet {
namespace {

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

FormatEnd Corrupted(Format format, std::uint64_t size, DataError error)
{
    FormatEnd end{format, size, false, std::nullopt, false, false, std::nullopt};
    end.Corrupt = std::move(error);
    return end;
}

// A first stream its library rejected: corrupt, or, when the library read on into the
// trailing padding before it gave up, cut short (its own bytes ended before the stream did:
// that is how a stream cut off inside a payload looks), its data ending where the padding
// begins.
FormatEnd Rejection(Format format, std::span<const std::uint8_t> bytes, const OneStream& one)
{
    const std::uint64_t padding = PaddingEnd(bytes);
    if (one.End > padding)
        return FormatEnd{format, padding, true, std::nullopt, false, false, std::nullopt};
    return Corrupted(format, bytes.size(), {one.End, one.Message});
}

// Streams back to back: the first one decides whether the bytes are of the format at all; a
// later one that the decoder rejects is not part of the data. One that the work bound stops
// leaves the end unknown.
std::optional<FormatEnd> Concatenated(Format format, std::span<const std::uint8_t> bytes,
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
            return FormatEnd{format, bytes.size(), false, std::nullopt, false, true, std::nullopt};
        if (one.How == OneStream::CutShort)
            return FormatEnd{format, bytes.size(), true, std::nullopt, false, false, std::nullopt};
        if (one.How == OneStream::Rejected) {
            // The header passed: the first stream is damaged. A later stream the library
            // rejects is no part of the data, which ended before it.
            if (at == 0)
                return Rejection(format, bytes, one);
            break;
        }
        at += one.End;
        unpacked += one.Produced;
    } while (format != Format::LzmaAlone && StreamHeaderAt(format, bytes, at));
    return FormatEnd{format, at, false, unpacked, false, false, std::nullopt};
}

} // namespace

bool StreamHeaderAt(Format format, std::span<const std::uint8_t> bytes, std::uint64_t at)
{
    if (at >= bytes.size())
        return false;
    const std::span<const std::uint8_t> from = bytes.subspan(static_cast<std::size_t>(at));
    switch (format) {
    case Format::Gzip: return ReadGzipHeader(from).has_value();
    case Format::Xz: return ReadXzHeader(from).has_value();
    case Format::Bzip2: return ReadBzip2Header(from).has_value();
    case Format::Zstd: return ReadZstdHeader(from).has_value();
    case Format::LzmaAlone: return ReadLzmaAloneHeader(from).has_value();
    default: return false;
    }
}

Format CompressedFormatOf(std::span<const std::uint8_t> bytes)
{
    // In FindFormatEnd's order: lzma-alone, which has no magic, last.
    for (const Format format : {Format::Gzip, Format::Xz, Format::Bzip2, Format::Zstd, Format::LzmaAlone})
        if (StreamHeaderAt(format, bytes, 0))
            return format;
    return Format::None;
}

std::uint64_t DecodeBudget(std::uint64_t size)
{
    return MaxUnpackedPerPackedByte * size + (1u << 20);
}

std::optional<FormatEnd> GzipEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated(Format::Gzip, bytes, deadline);
}

std::optional<FormatEnd> XzEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated(Format::Xz, bytes, deadline);
}

std::optional<FormatEnd> LzmaAloneEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated(Format::LzmaAlone, bytes, deadline);
}

std::optional<FormatEnd> Bzip2End(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    return Concatenated(Format::Bzip2, bytes, deadline);
}

std::optional<FormatEnd> ZstdFramesEnd(std::span<const std::uint8_t> bytes)
{
    if (!StreamHeaderAt(Format::Zstd, bytes, 0))
        return std::nullopt;
    std::uint64_t at = 0;
    std::optional<std::uint64_t> unpacked = 0;
    while (StreamHeaderAt(Format::Zstd, bytes, at)) {
        const std::uint8_t* frame = bytes.data() + at;
        const std::size_t left = static_cast<std::size_t>(bytes.size() - at);
        const std::size_t size = ZSTD_findFrameCompressedSize(frame, left);
        if (ZSTD_isError(size)) {
            if (ZSTD_getErrorCode(size) == ZSTD_error_srcSize_wrong)
                return FormatEnd{Format::Zstd, bytes.size(), true, std::nullopt, false, false, std::nullopt};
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
    return FormatEnd{Format::Zstd, at, false, unpacked, unpacked.has_value(), false, std::nullopt};
}

std::optional<FormatEnd> ZstdEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline)
{
    if (!StreamHeaderAt(Format::Zstd, bytes, 0))
        return std::nullopt;
    std::optional<FormatEnd> end = ZstdFramesEnd(bytes);
    if (end && end->Truncated)
        return end;
    // The frames are decoded, within the same bound as the other streams, for what their
    // block headers cannot show: a block libzstd refuses, a checksum or size that differs.
    // A frame whose blocks do not even walk is decoded as far as libzstd takes it.
    const std::uint64_t walked = end ? end->End : bytes.size();
    OutputCount count(DecodeBudget(walked), deadline);
    const OneStream one = DecodeZstdFrames(bytes.first(static_cast<std::size_t>(walked)),
                                           [&](std::span<const std::uint8_t> piece) { return count.Take(piece); });
    if (one.How == OneStream::Rejected)
        return Rejection(Format::Zstd, bytes, one);
    if (!end)
        return Corrupted(Format::Zstd, bytes.size(), {0, "the frame's blocks do not follow one another"});
    return end;
}

} // namespace quarnet
