#include "formats/StreamDecoder.h"

#include "formats/FormatEnd.h"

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

const char* const CutShort = "the compressed data ends before its stream does";

std::uint64_t Deliver(const std::vector<std::uint8_t>& piece, std::size_t size, const UnpackSink& sink)
{
    if (size > 0)
        sink(std::span<const std::uint8_t>(piece.data(), size));
    return size;
}

// One gzip member after another until the bytes are used up.
std::uint64_t Gunzip(std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    std::vector<std::uint8_t> piece(PieceSize);
    std::uint64_t produced = 0;
    std::uint64_t at = 0;
    while (at < bytes.size()) {
        z_stream z{};
        if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
        struct End {
            z_stream* z;
            ~End() { inflateEnd(z); }
        } end{&z};
        std::uint64_t fed = at;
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
            produced += Deliver(piece, piece.size() - z.avail_out, sink);
            if (ret == Z_STREAM_END) {
                at = fed - z.avail_in;
                break;
            }
            if (ret == Z_MEM_ERROR)
                throw std::bad_alloc();
            const bool allIn = z.avail_in == 0 && fed == bytes.size();
            if ((ret == Z_OK || ret == Z_BUF_ERROR) && allIn && z.avail_out != 0)
                throw EUnpackError(CutShort);
            if (ret != Z_OK)
                throw EUnpackError(z.msg != nullptr ? z.msg : "the deflate data is corrupt");
        }
    }
    return produced;
}

std::string LzmaMessage(lzma_ret ret)
{
    switch (ret) {
    case LZMA_FORMAT_ERROR: return "the data is not in the expected format";
    case LZMA_OPTIONS_ERROR: return "the stream uses options this liblzma does not support";
    case LZMA_DATA_ERROR: return "the compressed data is corrupt";
    case LZMA_BUF_ERROR: return CutShort;
    case LZMA_MEMLIMIT_ERROR: return "the stream needs more memory than the limit allows";
    case LZMA_UNSUPPORTED_CHECK: return "the stream uses an integrity check this liblzma does not support";
    default: return "liblzma error " + std::to_string(static_cast<int>(ret));
    }
}

std::uint64_t Unlzma(bool xz, std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    lzma_stream s = LZMA_STREAM_INIT;
    struct End {
        lzma_stream* s;
        ~End() { lzma_end(s); }
    } end{&s};
    // xz's own decoder takes streams back to back (and the padding between them).
    const lzma_ret init = xz ? lzma_stream_decoder(&s, MaxLzmaMemory, LZMA_CONCATENATED)
                             : lzma_alone_decoder(&s, MaxLzmaMemory);
    if (init == LZMA_MEM_ERROR)
        throw std::bad_alloc();
    if (init != LZMA_OK)
        throw EUnpackError(LzmaMessage(init));
    s.next_in = bytes.data();
    s.avail_in = bytes.size();
    std::vector<std::uint8_t> piece(PieceSize);
    std::uint64_t produced = 0;
    for (;;) {
        s.next_out = piece.data();
        s.avail_out = piece.size();
        const lzma_ret ret = lzma_code(&s, s.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
        produced += Deliver(piece, piece.size() - s.avail_out, sink);
        if (ret == LZMA_STREAM_END)
            return produced;
        if (ret == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (ret != LZMA_OK)
            throw EUnpackError(LzmaMessage(ret));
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

std::uint64_t Bunzip(std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    std::vector<std::uint8_t> piece(PieceSize);
    std::uint64_t produced = 0;
    std::uint64_t at = 0;
    while (at < bytes.size()) {
        bz_stream s{};
        const int init = BZ2_bzDecompressInit(&s, 0, 0);
        if (init == BZ_MEM_ERROR)
            throw std::bad_alloc();
        if (init != BZ_OK)
            throw EUnpackError(Bzip2Message(init));
        struct End {
            bz_stream* s;
            ~End() { BZ2_bzDecompressEnd(s); }
        } end{&s};
        std::uint64_t fed = at;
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
            produced += Deliver(piece, piece.size() - s.avail_out, sink);
            if (ret == BZ_STREAM_END) {
                at = fed - s.avail_in;
                break;
            }
            if (ret == BZ_MEM_ERROR)
                throw std::bad_alloc();
            if (ret != BZ_OK)
                throw EUnpackError(Bzip2Message(ret));
            if (s.avail_in == 0 && fed == bytes.size() && s.avail_out != 0)
                throw EUnpackError(CutShort);
        }
    }
    return produced;
}

// zstd's streaming decoder takes frames back to back, skippable frames included.
std::uint64_t Unzstd(std::span<const std::uint8_t> bytes, const UnpackSink& sink)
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
    ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
    std::vector<std::uint8_t> piece(PieceSize);
    std::uint64_t produced = 0;
    std::size_t hint = 1;
    for (;;) {
        ZSTD_outBuffer out{piece.data(), piece.size(), 0};
        hint = ZSTD_decompressStream(stream, &out, &in);
        if (ZSTD_isError(hint))
            throw EUnpackError(ZSTD_getErrorName(hint));
        produced += Deliver(piece, out.pos, sink);
        // Done when every byte is in, the last frame is complete and no output is held back.
        if (in.pos == in.size && out.pos < out.size) {
            if (hint != 0)
                throw EUnpackError(CutShort);
            return produced;
        }
    }
}

} // namespace

bool IsCompressedFormat(std::string_view format)
{
    return format == "gzip" || format == "xz" || format == "lzma-alone" || format == "bzip2" || format == "zstd";
}

namespace {

std::uint64_t UnpackAs(std::string_view format, std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    if (format == "gzip")
        return Gunzip(bytes, sink);
    if (format == "xz" || format == "lzma-alone")
        return Unlzma(format == "xz", bytes, sink);
    if (format == "bzip2")
        return Bunzip(bytes, sink);
    if (format == "zstd")
        return Unzstd(bytes, sink);
    throw EUnpackError("not a compressed format");
}

} // namespace

std::uint64_t Unpack(std::string_view format, std::span<const std::uint8_t> bytes, const UnpackSink& sink)
{
    try {
        return UnpackAs(format, bytes, sink);
    } catch (const EUnpackError& error) {
        throw EUnpackError(std::string(format) + ": " + error.what());
    }
}

} // namespace quarnet
