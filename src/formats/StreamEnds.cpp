#include "formats/StreamEnds.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

namespace quarnet {
namespace {

constexpr std::size_t ScratchSize = 64 * 1024;
// zlib and libbz2 count their input in unsigned int.
constexpr std::uint64_t MaxFeed = 1u << 30;

// How one stream that starts at a given offset ended.
struct StreamResult {
    enum Kind { Ended, Truncated, Rejected, OverBudget } How = Rejected;
    std::uint64_t End = 0;      // past the stream, when Ended
    std::uint64_t Unpacked = 0; // bytes decoded
};

// What the decoders may produce for a payload of `size` bytes before they give up.
std::uint64_t OutputBudget(std::uint64_t size)
{
    return MaxUnpackedPerPackedByte * size + (1u << 20);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::uint64_t at, std::span<const std::uint8_t> magic)
{
    return at <= bytes.size() && magic.size() <= bytes.size() - at &&
           std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Streams back to back, each starting with `magic`: the first one decides whether the bytes
// are of the format at all; a later one that the decoder rejects is not part of the data.
template <typename DecodeOne>
std::optional<FormatEnd> Concatenated(std::string_view format, std::span<const std::uint8_t> bytes,
                                      std::span<const std::uint8_t> magic, DecodeOne decodeOne)
{
    if (!StartsWith(bytes, 0, magic))
        return std::nullopt;
    std::uint64_t budget = OutputBudget(bytes.size());
    std::uint64_t at = 0;
    std::uint64_t unpacked = 0;
    bool any = false;
    while (StartsWith(bytes, at, magic)) {
        const StreamResult one = decodeOne(bytes.subspan(static_cast<std::size_t>(at)), budget);
        if (one.How == StreamResult::OverBudget)
            return std::nullopt;
        if (one.How == StreamResult::Truncated)
            return FormatEnd{format, bytes.size(), true, std::nullopt, false};
        if (one.How == StreamResult::Rejected)
            break;
        any = true;
        at += one.End;
        unpacked += one.Unpacked;
        budget -= std::min(budget, one.Unpacked);
    }
    if (!any)
        return std::nullopt;
    return FormatEnd{format, at, false, unpacked, false};
}

class ZStream {
public:
    ZStream()
    {
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK)
            throw std::bad_alloc();
    }
    ~ZStream() { inflateEnd(&z_); }
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;
    z_stream* operator->() { return &z_; }
    z_stream* get() { return &z_; }

private:
    z_stream z_{};
};

StreamResult InflateMember(std::span<const std::uint8_t> bytes, std::uint64_t budget, std::vector<std::uint8_t>& scratch)
{
    ZStream z;
    std::uint64_t fed = 0;
    StreamResult result;
    for (;;) {
        if (z->avail_in == 0 && fed < bytes.size()) {
            const std::uint64_t piece = std::min<std::uint64_t>(bytes.size() - fed, MaxFeed);
            z->next_in = const_cast<Bytef*>(bytes.data() + fed); // zlib does not write its input
            z->avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        z->next_out = scratch.data();
        z->avail_out = static_cast<uInt>(scratch.size());
        const int ret = inflate(z.get(), Z_NO_FLUSH);
        result.Unpacked += scratch.size() - z->avail_out;
        if (result.Unpacked > budget)
            return {StreamResult::OverBudget};
        if (ret == Z_STREAM_END) {
            result.How = StreamResult::Ended;
            result.End = fed - z->avail_in;
            return result;
        }
        if (ret == Z_MEM_ERROR)
            throw std::bad_alloc();
        const bool allIn = z->avail_in == 0 && fed == bytes.size();
        if (ret == Z_BUF_ERROR || (ret == Z_OK && allIn && z->avail_out != 0))
            return {allIn ? StreamResult::Truncated : StreamResult::Rejected};
        if (ret != Z_OK)
            return {StreamResult::Rejected};
    }
}

class LzmaStream {
public:
    LzmaStream() = default;
    ~LzmaStream() { lzma_end(&s_); }
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;
    lzma_stream* get() { return &s_; }

private:
    lzma_stream s_ = LZMA_STREAM_INIT;
};

enum class LzmaKind { Xz, Alone };

StreamResult LzmaDecode(LzmaKind kind, std::span<const std::uint8_t> bytes, std::uint64_t budget,
                        std::vector<std::uint8_t>& scratch)
{
    LzmaStream stream;
    lzma_stream* s = stream.get();
    const lzma_ret init = kind == LzmaKind::Xz ? lzma_stream_decoder(s, MaxLzmaMemory, 0)
                                               : lzma_alone_decoder(s, MaxLzmaMemory);
    if (init == LZMA_MEM_ERROR)
        throw std::bad_alloc();
    if (init != LZMA_OK)
        return {StreamResult::Rejected};
    s->next_in = bytes.data();
    s->avail_in = bytes.size();
    StreamResult result;
    for (;;) {
        s->next_out = scratch.data();
        s->avail_out = scratch.size();
        const lzma_ret ret = lzma_code(s, LZMA_RUN);
        result.Unpacked += scratch.size() - s->avail_out;
        if (result.Unpacked > budget)
            return {StreamResult::OverBudget};
        if (ret == LZMA_STREAM_END) {
            result.How = StreamResult::Ended;
            result.End = bytes.size() - s->avail_in;
            return result;
        }
        if (ret == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (ret == LZMA_BUF_ERROR || (ret == LZMA_OK && s->avail_in == 0 && s->avail_out != 0))
            return {s->avail_in == 0 ? StreamResult::Truncated : StreamResult::Rejected};
        if (ret != LZMA_OK)
            return {StreamResult::Rejected}; // also LZMA_MEMLIMIT_ERROR: a dictionary no real payload needs
    }
}

class Bz2Stream {
public:
    Bz2Stream()
    {
        const int ret = BZ2_bzDecompressInit(&s_, 0, 0);
        if (ret == BZ_MEM_ERROR)
            throw std::bad_alloc();
        ok_ = ret == BZ_OK;
    }
    ~Bz2Stream()
    {
        if (ok_)
            BZ2_bzDecompressEnd(&s_);
    }
    Bz2Stream(const Bz2Stream&) = delete;
    Bz2Stream& operator=(const Bz2Stream&) = delete;
    bool Ok() const { return ok_; }
    bz_stream* operator->() { return &s_; }
    bz_stream* get() { return &s_; }

private:
    bz_stream s_{};
    bool ok_ = false;
};

StreamResult Bunzip(std::span<const std::uint8_t> bytes, std::uint64_t budget, std::vector<std::uint8_t>& scratch)
{
    Bz2Stream s;
    if (!s.Ok())
        return {StreamResult::Rejected};
    std::uint64_t fed = 0;
    StreamResult result;
    for (;;) {
        if (s->avail_in == 0 && fed < bytes.size()) {
            const std::uint64_t piece = std::min<std::uint64_t>(bytes.size() - fed, MaxFeed);
            // libbz2 does not write its input.
            s->next_in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + fed));
            s->avail_in = static_cast<unsigned>(piece);
            fed += piece;
        }
        s->next_out = reinterpret_cast<char*>(scratch.data());
        s->avail_out = static_cast<unsigned>(scratch.size());
        const int ret = BZ2_bzDecompress(s.get());
        result.Unpacked += scratch.size() - s->avail_out;
        if (result.Unpacked > budget)
            return {StreamResult::OverBudget};
        if (ret == BZ_STREAM_END) {
            result.How = StreamResult::Ended;
            result.End = fed - s->avail_in;
            return result;
        }
        if (ret == BZ_MEM_ERROR)
            throw std::bad_alloc();
        if (ret != BZ_OK)
            return {StreamResult::Rejected};
        if (s->avail_in == 0 && fed == bytes.size() && s->avail_out != 0)
            return {StreamResult::Truncated};
    }
}

constexpr std::array<std::uint8_t, 3> GzipMagic{0x1F, 0x8B, 0x08};
constexpr std::array<std::uint8_t, 6> XzMagic{0xFD, '7', 'z', 'X', 'Z', 0x00};
constexpr std::array<std::uint8_t, 3> Bzip2Magic{'B', 'Z', 'h'};

bool IsZstdFrameStart(std::span<const std::uint8_t> bytes, std::uint64_t at)
{
    if (at > bytes.size() || bytes.size() - at < 4)
        return false;
    const auto i = static_cast<std::size_t>(at);
    const std::uint32_t magic = static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[i + 3]) << 24;
    return magic == ZSTD_MAGICNUMBER || (magic & ZSTD_MAGIC_SKIPPABLE_MASK) == ZSTD_MAGIC_SKIPPABLE_START;
}

} // namespace

std::optional<FormatEnd> GzipEnd(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> scratch(ScratchSize);
    return Concatenated("gzip", bytes, GzipMagic, [&](std::span<const std::uint8_t> from, std::uint64_t budget) {
        return InflateMember(from, budget, scratch);
    });
}

std::optional<FormatEnd> XzEnd(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> scratch(ScratchSize);
    return Concatenated("xz", bytes, XzMagic, [&](std::span<const std::uint8_t> from, std::uint64_t budget) {
        return LzmaDecode(LzmaKind::Xz, from, budget, scratch);
    });
}

std::optional<FormatEnd> LzmaAloneEnd(std::span<const std::uint8_t> bytes)
{
    // The header has no magic: properties (lc, lp, pb) below 225, a dictionary size that
    // the encoders write (2^n or 2^n + 2^(n-1)), the unpacked size unknown (all ones) or
    // below 2^38 as liblzma's own detection wants, and the range coder's first byte, which is 0.
    if (bytes.size() < 14 || bytes[0] >= 9 * 5 * 5 || bytes[13] != 0)
        return std::nullopt;
    std::uint32_t dict = 0;
    for (int i = 4; i >= 1; --i)
        dict = dict << 8 | bytes[static_cast<std::size_t>(i)];
    std::uint64_t size = 0;
    for (int i = 12; i >= 5; --i)
        size = size << 8 | bytes[static_cast<std::size_t>(i)];
    const std::uint32_t top = dict == 0 ? 0 : std::uint32_t{1} << (31 - __builtin_clz(dict));
    if (dict < 4096 || (dict != top && dict != top + top / 2))
        return std::nullopt;
    if (size != std::numeric_limits<std::uint64_t>::max() && size >= (std::uint64_t{1} << 38))
        return std::nullopt;
    std::vector<std::uint8_t> scratch(ScratchSize);
    const StreamResult one = LzmaDecode(LzmaKind::Alone, bytes, OutputBudget(bytes.size()), scratch);
    if (one.How == StreamResult::Truncated)
        return FormatEnd{"lzma-alone", bytes.size(), true, std::nullopt, false};
    if (one.How != StreamResult::Ended)
        return std::nullopt;
    return FormatEnd{"lzma-alone", one.End, false, one.Unpacked, false};
}

std::optional<FormatEnd> Bzip2End(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4 || bytes[3] < '1' || bytes[3] > '9')
        return std::nullopt;
    std::vector<std::uint8_t> scratch(ScratchSize);
    return Concatenated("bzip2", bytes, Bzip2Magic, [&](std::span<const std::uint8_t> from, std::uint64_t budget) {
        return Bunzip(from, budget, scratch);
    });
}

std::optional<FormatEnd> ZstdEnd(std::span<const std::uint8_t> bytes)
{
    if (!IsZstdFrameStart(bytes, 0))
        return std::nullopt;
    std::uint64_t at = 0;
    std::optional<std::uint64_t> unpacked = 0;
    while (IsZstdFrameStart(bytes, at)) {
        const std::uint8_t* frame = bytes.data() + at;
        const std::size_t left = static_cast<std::size_t>(bytes.size() - at);
        const std::size_t size = ZSTD_findFrameCompressedSize(frame, left);
        if (ZSTD_isError(size)) {
            if (ZSTD_getErrorCode(size) == ZSTD_error_srcSize_wrong)
                return FormatEnd{"zstd", bytes.size(), true, std::nullopt, false};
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
    return FormatEnd{"zstd", at, false, unpacked, unpacked.has_value()};
}

} // namespace quarnet
