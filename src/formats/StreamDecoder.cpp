#include "formats/StreamDecoder.h"

#include "formats/FormatEnd.h"
#include "formats/StreamEnds.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace quarnet {
namespace {

constexpr std::size_t PieceSize = 64 * 1024;
// zlib and libbz2 count their input in unsigned int.
constexpr std::uint64_t MaxFeed = 1u << 30;

const char* const CutShortText = "the compressed data ends before its stream does";

// Hands a piece of output on; false when the taker stops the decoding.
bool Hand(const std::vector<std::uint8_t>& piece, std::size_t size, OneStream& result, const PieceTaker& take)
{
    if (size == 0)
        return true;
    result.Produced += size;
    return take(std::span<const std::uint8_t>(piece.data(), size));
}

OneStream Rejected(std::string message, std::uint64_t at)
{
    OneStream result;
    result.How = OneStream::Rejected;
    result.End = at;
    result.Message = std::move(message);
    return result;
}

OneStream InflateMember(std::span<const std::uint8_t> bytes, const PieceTaker& take)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    std::vector<std::uint8_t> piece(PieceSize);
    OneStream result;
    std::uint64_t fed = 0;
    for (;;) {
        if (z.avail_in == 0 && fed < bytes.size()) {
            const std::uint64_t size = std::min<std::uint64_t>(bytes.size() - fed, MaxFeed);
            z.next_in = const_cast<Bytef*>(bytes.data() + fed); // zlib does not write its input
            z.avail_in = static_cast<uInt>(size);
            fed += size;
        }
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        const int ret = inflate(&z, Z_NO_FLUSH);
        const bool more = Hand(piece, piece.size() - z.avail_out, result, take);
        if (ret == Z_STREAM_END) {
            result.How = OneStream::Ended;
            result.End = fed - z.avail_in;
            return result;
        }
        if (ret == Z_MEM_ERROR)
            throw std::bad_alloc();
        const bool allIn = z.avail_in == 0 && fed == bytes.size();
        if ((ret == Z_OK || ret == Z_BUF_ERROR) && allIn && z.avail_out != 0) {
            result.How = OneStream::CutShort;
            return result;
        }
        if (ret != Z_OK)
            return Rejected(z.msg != nullptr ? z.msg : "the deflate data is corrupt", fed - z.avail_in);
        if (!more) {
            result.How = OneStream::Stopped;
            return result;
        }
    }
}

std::string LzmaMessage(lzma_ret ret)
{
    switch (ret) {
    case LZMA_FORMAT_ERROR: return "the data is not in the expected format";
    case LZMA_OPTIONS_ERROR: return "the stream uses options this liblzma does not support";
    case LZMA_DATA_ERROR: return "the compressed data is corrupt";
    case LZMA_MEMLIMIT_ERROR: return "the stream needs more memory than the limit allows";
    case LZMA_UNSUPPORTED_CHECK: return "the stream uses an integrity check this liblzma does not support";
    default: return "liblzma error " + std::to_string(static_cast<int>(ret));
    }
}

// One xz stream, or the one stream of lzma-alone.
OneStream LzmaStream(bool xz, std::span<const std::uint8_t> bytes, const PieceTaker& take)
{
    lzma_stream s = LZMA_STREAM_INIT;
    struct End {
        lzma_stream* s;
        ~End() { lzma_end(s); }
    } end{&s};
    const lzma_ret init = xz ? lzma_stream_decoder(&s, MaxLzmaMemory, 0) : lzma_alone_decoder(&s, MaxLzmaMemory);
    if (init == LZMA_MEM_ERROR)
        throw std::bad_alloc();
    if (init != LZMA_OK)
        return Rejected(LzmaMessage(init), 0);
    s.next_in = bytes.data();
    s.avail_in = bytes.size();
    std::vector<std::uint8_t> piece(PieceSize);
    OneStream result;
    for (;;) {
        s.next_out = piece.data();
        s.avail_out = piece.size();
        const lzma_ret ret = lzma_code(&s, LZMA_RUN);
        const bool more = Hand(piece, piece.size() - s.avail_out, result, take);
        if (ret == LZMA_STREAM_END) {
            result.How = OneStream::Ended;
            result.End = bytes.size() - s.avail_in;
            return result;
        }
        if (ret == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (ret == LZMA_BUF_ERROR || (ret == LZMA_OK && s.avail_in == 0 && s.avail_out != 0)) {
            if (s.avail_in != 0)
                return Rejected(LzmaMessage(ret), bytes.size() - s.avail_in);
            result.How = OneStream::CutShort;
            return result;
        }
        if (ret != LZMA_OK)
            return Rejected(LzmaMessage(ret), bytes.size() - s.avail_in); // also LZMA_MEMLIMIT_ERROR: a dictionary no real payload needs
        if (!more) {
            result.How = OneStream::Stopped;
            return result;
        }
    }
}

std::string Bzip2Message(int ret)
{
    switch (ret) {
    case BZ_DATA_ERROR: return "the compressed data is corrupt";
    case BZ_DATA_ERROR_MAGIC: return "the data is not a bzip2 stream";
    default: return "libbz2 error " + std::to_string(ret);
    }
}

OneStream BunzipStream(std::span<const std::uint8_t> bytes, const PieceTaker& take)
{
    bz_stream s{};
    const int init = BZ2_bzDecompressInit(&s, 0, 0);
    if (init == BZ_MEM_ERROR)
        throw std::bad_alloc();
    if (init != BZ_OK)
        return Rejected(Bzip2Message(init), 0);
    struct End {
        bz_stream* s;
        ~End() { BZ2_bzDecompressEnd(s); }
    } end{&s};
    std::vector<std::uint8_t> piece(PieceSize);
    OneStream result;
    std::uint64_t fed = 0;
    for (;;) {
        if (s.avail_in == 0 && fed < bytes.size()) {
            const std::uint64_t size = std::min<std::uint64_t>(bytes.size() - fed, MaxFeed);
            // libbz2 does not write its input.
            s.next_in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + fed));
            s.avail_in = static_cast<unsigned>(size);
            fed += size;
        }
        s.next_out = reinterpret_cast<char*>(piece.data());
        s.avail_out = static_cast<unsigned>(piece.size());
        const int ret = BZ2_bzDecompress(&s);
        const bool more = Hand(piece, piece.size() - s.avail_out, result, take);
        if (ret == BZ_STREAM_END) {
            result.How = OneStream::Ended;
            result.End = fed - s.avail_in;
            return result;
        }
        if (ret == BZ_MEM_ERROR)
            throw std::bad_alloc();
        if (ret != BZ_OK)
            return Rejected(Bzip2Message(ret), fed - s.avail_in);
        if (s.avail_in == 0 && fed == bytes.size() && s.avail_out != 0) {
            result.How = OneStream::CutShort;
            return result;
        }
        if (!more) {
            result.How = OneStream::Stopped;
            return result;
        }
    }
}

// The text and error of a first stream the library rejected; one it rejected only once it
// had read on into the trailing padding is cut short (see FindFormatEnd).
EUnpackError CorruptError(const OneStream& one, std::span<const std::uint8_t> bytes)
{
    if (one.End > PaddingEnd(bytes))
        return EUnpackError(CutShortText, false);
    return EUnpackError("corrupt at byte " + std::to_string(one.End) + ": " + one.Message, true, DataError{one.End, one.Message});
}

// zstd's streaming decoder takes frames back to back, skippable frames included; the frames'
// end is found first from their block headers (ZstdFramesEnd), which costs no decoding.
Unpacked Unzstd(std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    if (!StreamHeaderAt(Format::Zstd, bytes, 0))
        throw EUnpackError("the data is not a zstd frame", true);
    const std::optional<FormatEnd> found = ZstdFramesEnd(bytes);
    if (found && found->Truncated)
        throw EUnpackError(CutShortText, false);
    const std::uint64_t end = found ? found->End : bytes.size();
    const OneStream one = DecodeZstdFrames(bytes.first(static_cast<std::size_t>(end)), [&](std::span<const std::uint8_t> piece) {
        sink(piece);
        return true;
    });
    if (one.How == OneStream::Rejected)
        throw CorruptError(one, bytes);
    if (one.How != OneStream::Ended)
        throw EUnpackError(CutShortText, false);
    return {one.Produced, end};
}

// Streams back to back (one only for lzma-alone). The first is decoded once, to the sink; a
// later one is first decoded into a count, within FindFormatEnd's budget, and written only
// when that shows it whole or has not found its end (then an error in it is an error).
Unpacked UnpackStreams(Format format, std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    const PieceTaker write = [&](std::span<const std::uint8_t> piece) {
        sink(piece);
        return true;
    };
    Unpacked result;
    if (!StreamHeaderAt(format, bytes, 0))
        throw EUnpackError("the data is not a " + std::string(FormatName(format)) + " stream", true);
    for (;;) {
        const std::span<const std::uint8_t> rest = bytes.subspan(static_cast<std::size_t>(result.End));
        if (result.End > 0) {
            if (format == Format::LzmaAlone || !StreamHeaderAt(format, bytes, result.End))
                return result;
            // FindFormatEnd's budget, for the whole of the data, what is left of it.
            const std::uint64_t budget = DecodeBudget(bytes.size()) - std::min(DecodeBudget(bytes.size()), result.Produced);
            std::uint64_t counted = 0;
            const OneStream count = DecodeOneStream(format, rest, [&](std::span<const std::uint8_t> piece) {
                counted += piece.size();
                return counted <= budget;
            });
            if (count.How == OneStream::Rejected)
                return result; // not a stream of the data: where it ends
            if (count.How == OneStream::CutShort)
                throw EUnpackError(CutShortText, false);
        }
        const OneStream one = DecodeOneStream(format, rest, write);
        result.Produced += one.Produced;
        if (one.How == OneStream::Rejected) {
            // The first stream's header passed (a later one's too, and its count was
            // whole): what the library refuses now is damage.
            OneStream at = one;
            at.End += result.End;
            throw CorruptError(at, bytes);
        }
        if (one.How != OneStream::Ended)
            throw EUnpackError(CutShortText, false);
        result.End += one.End;
    }
}

} // namespace

OneStream DecodeZstdFrames(std::span<const std::uint8_t> bytes, const PieceTaker& take)
{
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (stream == nullptr)
        throw std::bad_alloc();
    struct End {
        ZSTD_DStream* s;
        ~End() { ZSTD_freeDStream(s); }
    } end{stream};
    // The largest window a frame may ask for: what the LZMA decoders may take.
    ZSTD_DCtx_setParameter(stream, ZSTD_d_windowLogMax, 28);
    // The input goes in 1 KiB at a time: libzstd does not tell how far into a call's input
    // it got when it fails, so where it stopped is known to within what the call was given.
    constexpr std::size_t FeedSize = 1024;
    ZSTD_inBuffer in{bytes.data(), std::min(bytes.size(), FeedSize), 0};
    std::vector<std::uint8_t> piece(PieceSize);
    OneStream result;
    for (;;) {
        if (in.pos == in.size && in.size < bytes.size())
            in.size = std::min(bytes.size(), in.size + FeedSize);
        ZSTD_outBuffer out{piece.data(), piece.size(), 0};
        const std::size_t hint = ZSTD_decompressStream(stream, &out, &in);
        if (ZSTD_isError(hint))
            return Rejected(ZSTD_getErrorName(hint), in.size);
        const bool more = Hand(piece, out.pos, result, take);
        // Done when every byte is in, the last frame is complete and no output is held back:
        // 0 says so, also when that last call filled the piece exactly; otherwise a piece
        // left part empty with every byte in says nothing more will come.
        if (in.pos == bytes.size() && (hint == 0 || out.pos < out.size)) {
            result.How = hint == 0 ? OneStream::Ended : OneStream::CutShort;
            result.End = in.pos;
            return result;
        }
        if (!more) {
            result.How = OneStream::Stopped;
            return result;
        }
    }
}

OneStream DecodeOneStream(Format format, std::span<const std::uint8_t> bytes, const PieceTaker& take)
{
    switch (format) {
    case Format::Gzip: return InflateMember(bytes, take);
    case Format::Xz:
    case Format::LzmaAlone: return LzmaStream(format == Format::Xz, bytes, take);
    case Format::Bzip2: return BunzipStream(bytes, take);
    default: return Rejected("not a compressed format", 0);
    }
}

Unpacked Unpack(Format format, std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    try {
        if (format == Format::Zstd)
            return Unzstd(bytes, sink);
        if (!IsCompressedFormat(format))
            throw EUnpackError("not a compressed format", true);
        return UnpackStreams(format, bytes, sink);
    } catch (const EUnpackError& error) {
        throw EUnpackError(std::string(FormatName(format)) + ": " + error.what(), error.Rejected(), error.Error(), format);
    }
}

} // namespace quarnet
