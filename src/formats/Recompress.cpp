/*
 * Encodes new data the way an existing compressed stream was encoded, as far as that stream's
 * headers tell. ReadStreamParameters turns the old stream's headers into a StreamParameters,
 * EncodeStream hands that to the encoder of its format, and StreamParameters::Text describes it in
 * words. Recompress joins these: it unpacks the old stream, encodes the new data, and encodes the
 * old data again to see whether the same parameters give back the old bytes exactly. The
 * parameters are the one thing passed between the steps, and the encoders keep their working state
 * in locals, which lets Recompress run two of them at once.
 */
#include "formats/Recompress.h"

#include "formats/StreamDecoder.h"
#include "formats/StreamEnds.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <thread>

namespace quarnet {

namespace {

// The most decoded bytes Recompress holds of the stream that was there.
constexpr std::uint64_t MaxDecoded = 256ull << 20;
// The most memory an LZMA encoder may take: preset 9's 64 MiB dictionary needs 674 MiB; a
// header may state a dictionary of 4 GiB, whose encoder would ask for 40.
constexpr std::uint64_t MaxEncoderMemory = 1ull << 30;

// Has to run before the encoder is set up, since setting it up is what allocates the memory. The
// filter array must end with LZMA_VLI_UNKNOWN. liblzma answers UINT64_MAX for a chain it does not
// support, so such a chain is refused here too, with the same message. Exactly 1 GiB still passes.
void RefuseLargeEncoder(const lzma_filter* filters)
{
    const std::uint64_t memory = lzma_raw_encoder_memusage(filters);
    if (memory == UINT64_MAX || memory > MaxEncoderMemory)
        throw EEncodeError("the stream's dictionary would need more than " + std::to_string(MaxEncoderMemory >> 20) +
                           " MiB of memory to encode");
}

// Uses the largest unit that divides the size exactly, so nothing is rounded: 8388608 gives "8
// MiB", 65536 gives "64 KiB", and 1536 stays "1536 bytes".
std::string SizeName(std::uint64_t bytes)
{
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// An id without a name here is shown by number, so the refusal in ReadXzFilters can still say
// which filter it met: the delta filter, id 3, becomes "filter 3".
std::string FilterName(std::uint64_t id)
{
    switch (id) {
    case LZMA_FILTER_X86: return "x86";
    case LZMA_FILTER_POWERPC: return "powerpc";
    case LZMA_FILTER_IA64: return "ia64";
    case LZMA_FILTER_ARM: return "arm";
    case LZMA_FILTER_ARMTHUMB: return "armthumb";
    case LZMA_FILTER_SPARC: return "sparc";
    default: return "filter " + std::to_string(id);
    }
}

// These filters can be encoded again from their id alone, with null options. ReadXzFilters lets no
// others into StreamParameters::Filters besides LZMA2, which is handled apart, and EncodeXz relies
// on that.
bool IsBranchFilter(std::uint64_t id)
{
    return id == LZMA_FILTER_X86 || id == LZMA_FILTER_POWERPC || id == LZMA_FILTER_IA64 || id == LZMA_FILTER_ARM ||
           id == LZMA_FILTER_ARMTHUMB || id == LZMA_FILTER_SPARC;
}

std::string CheckName(unsigned check)
{
    switch (check) {
    case LZMA_CHECK_NONE: return "none";
    case LZMA_CHECK_CRC32: return "CRC32";
    case LZMA_CHECK_CRC64: return "CRC64";
    case LZMA_CHECK_SHA256: return "SHA-256";
    default: return std::to_string(check);
    }
}

// The xz preset whose dictionary it is: the default (6) first.
int PresetOfDictionary(std::uint32_t dict)
{
    // Some presets share a dictionary size, so the order decides: 8 MiB belongs to 5 and 6 and
    // gives 6, while 4 MiB belongs to 3 and 4 and gives 3. lzma_lzma_preset returns true on
    // failure, hence the negation. A size that fits no preset also gives 6, which is harmless to
    // the dictionary because LzmaOptions sets the real size afterwards.
    for (const int level : {6, 0, 1, 2, 3, 4, 5, 7, 8, 9}) {
        lzma_options_lzma options;
        if (!lzma_lzma_preset(&options, static_cast<std::uint32_t>(level)) && options.dict_size == dict)
            return level;
    }
    return 6;
}

// The first block's filters, from its header; the options liblzma gives back are freed.
void ReadXzFilters(std::span<const std::uint8_t> stream, StreamParameters& parameters)
{
    // Stays in force when the stream has no block to read a dictionary from; 8 MiB is the size of
    // preset 6, so PresetOfDictionary then gives the default level.
    parameters.DictionarySize = 8u << 20;
    if (stream.size() <= LZMA_STREAM_HEADER_SIZE || stream[LZMA_STREAM_HEADER_SIZE] == 0)
        return; // no block: the stream of nothing
    // liblzma needs version, check, header_size and filters filled in before it can decode a block
    // header.
    lzma_block block{};
    block.version = 0;
    block.check = static_cast<lzma_check>(parameters.Check);
    block.header_size = lzma_block_header_size_decode(stream[LZMA_STREAM_HEADER_SIZE]);
    // lzma_block_header_decode is given no buffer length and reads header_size bytes, so their
    // presence must be established first. The size comes from the header's first byte as (byte +
    // 1) * 4: a byte of 2 means 12 bytes.
    if (stream.size() < LZMA_STREAM_HEADER_SIZE + block.header_size)
        throw EEncodeError("xz: the first block's header is cut short");
    // One entry more than the longest chain, for the LZMA_VLI_UNKNOWN terminator that the loop
    // below stops at.
    lzma_filter filters[LZMA_FILTERS_MAX + 1];
    block.filters = filters;
    if (lzma_block_header_decode(&block, nullptr, stream.data() + LZMA_STREAM_HEADER_SIZE) != LZMA_OK)
        throw EEncodeError("xz: the first block's header cannot be read");
    std::string refused;
    // A refused filter is just noted while the loop goes on, because throwing here would leave the
    // options of the later filters unfreed. A branch filter with options of its own is refused as
    // well, since its id alone would not reproduce it. With several refused filters, the message
    // names the last.
    for (std::size_t i = 0; filters[i].id != LZMA_VLI_UNKNOWN; ++i) {
        if (filters[i].id == LZMA_FILTER_LZMA2)
            parameters.DictionarySize = static_cast<const lzma_options_lzma*>(filters[i].options)->dict_size;
        else if (IsBranchFilter(filters[i].id) && filters[i].options == nullptr)
            parameters.Filters.push_back(filters[i].id);
        else
            refused = FilterName(filters[i].id);
        std::free(filters[i].options);
    }
    if (!refused.empty())
        throw EEncodeError("xz: the stream uses a filter (" + refused + ") that Quarnet does not encode again");
}

// The order matters: the preset fills in the whole structure, its dictionary size included, and
// the stream's own size then replaces that one. Level therefore decides the match-finding
// settings, not the dictionary.
lzma_options_lzma LzmaOptions(const StreamParameters& parameters)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, static_cast<std::uint32_t>(parameters.Level));
    options.dict_size = parameters.DictionarySize;
    return options;
}

// Runs an lzma encoder over all of the input.
std::vector<std::uint8_t> RunLzma(lzma_stream& s, std::span<const std::uint8_t> input, std::vector<std::uint8_t> out)
{
    // Takes over the encoder: the guard ends it on return and on a throw alike, so callers do not
    // call lzma_end after handing it in. `out` may arrive with bytes in it, such as the lzma-alone
    // header, and the encoded data goes behind them.
    struct End {
        lzma_stream* s;
        ~End() { lzma_end(s); }
    } end{&s};
    std::size_t prefix = out.size();
    // A first guess at the room needed, not a limit: 1000 bytes of input with an empty `out` give
    // 1000 + 500 + 4096 = 5596. The loop enlarges it when it proves too small.
    out.resize(prefix + input.size() + input.size() / 2 + 4096);
    s.next_in = input.data();
    s.avail_in = input.size();
    for (;;) {
        // The output pointer is set anew in each pass because the resize at the bottom can move
        // the buffer. `prefix` counts the bytes filled so far, header included.
        s.next_out = out.data() + prefix;
        s.avail_out = out.size() - prefix;
        // LZMA_FINISH is right from the first call, since the whole input is already in place.
        const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
        prefix = out.size() - s.avail_out;
        if (ret == LZMA_STREAM_END)
            break;
        if (ret == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (ret != LZMA_OK)
            throw EEncodeError("liblzma refused to encode: error " + std::to_string(static_cast<int>(ret)));
        // LZMA_OK means the encoder has more to write, so the buffer is doubled and the same
        // action is repeated.
        out.resize(out.size() * 2);
    }
    out.resize(prefix);
    return out;
}

// Whether a lzma-alone stream with its size stated also ends in an end marker: liblzma's
// alone decoder takes one after the size, a raw decoder told to allow none stops before it.
bool HasEndMarker(std::span<const std::uint8_t> stream, const StreamParameters& parameters, std::uint64_t end)
{
    // The caller must have set StatedSize, which is dereferenced below. With ext_flags at 0 the
    // raw decoder accepts no end marker and finishes once the stated number of bytes is out.
    lzma_options_lzma options = LzmaOptions(parameters);
    options.lc = parameters.Lc;
    options.lp = parameters.Lp;
    options.pb = parameters.Pb;
    options.ext_flags = 0;
    lzma_set_ext_size(options, *parameters.StatedSize);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&s, filters) != LZMA_OK)
        return false;
    struct Free {
        lzma_stream* s;
        ~Free() { lzma_end(s); }
    } free{&s};
    std::vector<std::uint8_t> piece(64 * 1024);
    // A raw decoder knows nothing of the lzma-alone header, so its input starts behind it, and the
    // header size is added back when positions are compared.
    s.next_in = stream.data() + LzmaAloneHeaderSize;
    s.avail_in = stream.size() - LzmaAloneHeaderSize;
    for (;;) {
        // The decoded bytes are overwritten in each pass; what counts is how much input was
        // consumed.
        s.next_out = piece.data();
        s.avail_out = piece.size();
        const lzma_ret ret = lzma_code(&s, LZMA_RUN);
        // Input left over before `end` is the marker. With a 13-byte header and `end` at 500,
        // stopping after 481 bytes gives 494, so there is a marker; stopping after 487 gives 500,
        // so there is none.
        if (ret == LZMA_STREAM_END)
            return LzmaAloneHeaderSize + s.total_in < end;
        if (ret != LZMA_OK)
            return true; // it will not stop at the size without one
    }
}

std::vector<std::uint8_t> EncodeGzip(const StreamParameters& p, std::span<const std::uint8_t> decoded)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    if (deflateInit2(&z, p.Level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    gz_header header{};
    header.text = p.Gzip.Flags & 0x01;
    header.time = p.Gzip.Mtime;
    header.os = p.Gzip.Os;
    // zlib keeps the pointers given in gz_header and reads them while deflating, so these copies
    // must outlive the deflate call. They are copies because the header's fields are not const.
    std::string extra = p.Gzip.Extra.value_or(std::string());
    if (p.Gzip.Extra) {
        header.extra = reinterpret_cast<Bytef*>(extra.data());
        header.extra_len = static_cast<uInt>(extra.size());
    }
    std::string name = p.Gzip.Name.value_or(std::string());
    std::string comment = p.Gzip.Comment.value_or(std::string());
    // A null pointer leaves the field out of the header, while a pointer to an empty string writes
    // an empty field. Presence therefore follows the optional and not the string's length.
    header.name = p.Gzip.Name ? reinterpret_cast<Bytef*>(name.data()) : Z_NULL;
    header.comment = p.Gzip.Comment ? reinterpret_cast<Bytef*>(comment.data()) : Z_NULL;
    header.hcrc = (p.Gzip.Flags & 0x02) != 0;
    deflateSetHeader(&z, &header);
    // The buffer has to hold the whole result, as there is one deflate call and no growing. The
    // bound is asked for after deflateInit2, because it depends on the settings made there.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(decoded.size())) + extra.size() + name.size() +
                                  comment.size() + 64);
    z.next_in = const_cast<Bytef*>(decoded.data()); // zlib does not write its input
    z.avail_in = static_cast<uInt>(decoded.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH with all the input at hand must end in Z_STREAM_END; other results, such as running
    // out of output room, are errors here.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw EEncodeError("zlib could not encode the data");
    out.resize(z.total_out);
    return out;
}

std::vector<std::uint8_t> EncodeXz(const StreamParameters& p, std::span<const std::uint8_t> decoded)
{
    // The filter array points at this local, so it has to live until RunLzma returns.
    lzma_options_lzma options = LzmaOptions(p);
    std::vector<lzma_filter> filters;
    for (const std::uint64_t id : p.Filters)
        filters.push_back({id, nullptr});
    // LZMA2 must be the last real filter of an xz chain, so the branch filters are put before it
    // in the order they were read.
    filters.push_back({LZMA_FILTER_LZMA2, &options});
    filters.push_back({LZMA_VLI_UNKNOWN, nullptr});
    RefuseLargeEncoder(filters.data());
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_stream_encoder(&s, filters.data(), static_cast<lzma_check>(p.Check)) != LZMA_OK)
        throw EEncodeError("liblzma cannot encode with these options");
    return RunLzma(s, decoded, {});
}

std::vector<std::uint8_t> EncodeLzmaAlone(const StreamParameters& p, std::span<const std::uint8_t> decoded)
{
    lzma_options_lzma options = LzmaOptions(p);
    options.lc = p.Lc;
    options.lp = p.Lp;
    options.pb = p.Pb;
    // Without a stated size the marker is the one thing that tells a decoder where to stop, so it
    // is written then in any case; with a stated size it is written if the old stream had one.
    options.ext_flags = !p.StatedSize || p.EndMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    RefuseLargeEncoder(filters);
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&s, filters) != LZMA_OK)
        throw EEncodeError("liblzma cannot encode with these options");
    std::vector<std::uint8_t> header(LzmaAloneHeaderSize);
    // The header is built by hand because the raw encoder writes none. lc 3, lp 0 and pb 2 give (2
    // * 5 + 0) * 9 + 3 = 93, or 0x5D.
    header[0] = static_cast<std::uint8_t>((p.Pb * 5 + p.Lp) * 9 + p.Lc);
    for (int i = 0; i < 4; ++i)
        header[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(p.DictionarySize >> (8 * i));
    // The size written is that of the new data; StatedSize just tells whether to state one. All
    // bits set means the size is unknown. Both this and the dictionary size are stored low byte
    // first.
    const std::uint64_t size = p.StatedSize ? decoded.size() : std::numeric_limits<std::uint64_t>::max();
    for (int i = 0; i < 8; ++i)
        header[static_cast<std::size_t>(5 + i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return RunLzma(s, decoded, std::move(header));
}

std::vector<std::uint8_t> EncodeBzip2(const StreamParameters& p, std::span<const std::uint8_t> decoded)
{
    // Keeps the sum below within 32 bits: 2^30 bytes of input ask for 1084479842 bytes of output.
    if (decoded.size() > (1u << 30))
        throw EEncodeError("bzip2: the data is too large to encode in one piece");
    // One percent plus 600 bytes is the room libbz2 asks for to be sure that the result fits.
    // `size` goes in as the capacity and comes back as the encoded length.
    auto size = static_cast<unsigned>(decoded.size() + decoded.size() / 100 + 600);
    std::vector<std::uint8_t> out(size);
    // libbz2 does not write its input.
    const int ret = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                                             const_cast<char*>(reinterpret_cast<const char*>(decoded.data())),
                                             static_cast<unsigned>(decoded.size()), p.BlockSize, 0, 0);
    if (ret == BZ_MEM_ERROR)
        throw std::bad_alloc();
    if (ret != BZ_OK)
        throw EEncodeError("libbz2 could not encode the data: error " + std::to_string(ret));
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> EncodeZstd(const StreamParameters& p, std::span<const std::uint8_t> decoded)
{
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (context == nullptr)
        throw std::bad_alloc();
    struct End {
        ZSTD_CCtx* c;
        ~End() { ZSTD_freeCCtx(c); }
    } end{context};
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, p.Level);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, p.Checksum ? 1 : 0);
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, p.ContentSize ? 1 : 0);
    if (p.WindowLog)
        ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, static_cast<int>(*p.WindowLog));
    const auto refused = [](std::size_t code) {
        return EEncodeError(std::string("libzstd could not encode the data: ") + ZSTD_getErrorName(code));
    };
    std::vector<std::uint8_t> out(ZSTD_compressBound(decoded.size()));
    // One call is enough when the size goes into the frame header anyway, or when there is no
    // window to preserve.
    if (p.ContentSize || !p.WindowLog) {
        const std::size_t size = ZSTD_compress2(context, out.data(), out.size(), decoded.data(), decoded.size());
        if (ZSTD_isError(size))
            throw refused(size);
        out.resize(size);
        return out;
    }
    // A frame that states no size keeps the window it had: told the whole input at once,
    // libzstd would shrink the window to the input's size, and the header would differ.
    ZSTD_inBuffer in{decoded.data(), decoded.size(), 0};
    ZSTD_outBuffer put{out.data(), out.size(), 0};
    // ZSTD_e_continue does not tell libzstd that this is the end of the input, which is what keeps
    // the window as set.
    std::size_t left = ZSTD_compressStream2(context, &put, &in, ZSTD_e_continue);
    for (;;) {
        if (ZSTD_isError(left))
            throw refused(left);
        // The frame is closed once the input is used up; empty input gets here at once. A result
        // of 0 means the frame is complete and flushed, while a larger one means bytes are still
        // waiting for room.
        if (in.pos == in.size) {
            left = ZSTD_compressStream2(context, &put, &in, ZSTD_e_end);
            if (ZSTD_isError(left))
                throw refused(left);
            if (left == 0)
                break;
        }
        // Growing can move the vector, so put.dst is refreshed along with the size; put.pos is an
        // offset and stays valid.
        if (put.pos == put.size) {
            out.resize(out.size() + ZSTD_CStreamOutSize());
            put.dst = out.data();
            put.size = out.size();
        }
        if (in.pos < in.size)
            left = ZSTD_compressStream2(context, &put, &in, ZSTD_e_continue);
    }
    out.resize(put.pos);
    return out;
}

} // namespace

// An xz stream reads, for example, "check CRC64, filters x86 + LZMA2, dictionary 8 MiB (preset
// 6)". The last return serves zstd, being what is left after the other four.
std::string StreamParameters::Text() const
{
    if (Format == Format::Gzip) {
        std::string text = "level " + std::to_string(Level);
        if (Gzip.Name)
            text += ", name \"" + *Gzip.Name + "\"";
        return text + ", mtime " + std::to_string(Gzip.Mtime) + ", OS " + std::to_string(Gzip.Os);
    }
    if (Format == Format::Xz) {
        std::string filters;
        for (const std::uint64_t id : Filters)
            filters += FilterName(id) + " + ";
        return "check " + CheckName(Check) + ", filters " + filters + "LZMA2, dictionary " + SizeName(DictionarySize) +
               " (preset " + std::to_string(Level) + ")";
    }
    if (Format == Format::LzmaAlone)
        return "lc " + std::to_string(Lc) + ", lp " + std::to_string(Lp) + ", pb " + std::to_string(Pb) + ", dictionary " +
               SizeName(DictionarySize) +
               (StatedSize ? (EndMarker ? ", size stated, end marker" : ", size stated, no end marker") : ", end marker");
    if (Format == Format::Bzip2)
        return "block size " + std::to_string(BlockSize) + "00k";
    return "level " + std::to_string(Level) + (Checksum ? ", checksum" : ", no checksum") +
           (WindowLog ? ", window 2^" + std::to_string(*WindowLog) : std::string());
}

// Gives nothing for bytes of no compressed format and throws EEncodeError for xz filters that
// cannot be encoded again. The header readers' results are dereferenced untested, which relies on
// CompressedFormatOf naming a format just when its header can be read.
std::optional<StreamParameters> ReadStreamParameters(std::span<const std::uint8_t> stream)
{
    const Format format = CompressedFormatOf(stream);
    if (format == Format::None)
        return std::nullopt;
    StreamParameters p;
    p.Format = format;
    if (format == Format::Gzip) {
        p.Gzip = *ReadGzipHeader(stream);
        // gzip does not record the level, just a hint: XFL 2 stands for the slowest compression
        // and 4 for the fastest. zlib writes those same values at levels 9 and 1, so the hint
        // survives encoding again.
        p.Level = p.Gzip.Xfl == 2 ? 9 : p.Gzip.Xfl == 4 ? 1 : 6;
    } else if (format == Format::Xz) {
        p.Check = ReadXzHeader(stream)->Check;
        ReadXzFilters(stream, p);
        p.Level = PresetOfDictionary(p.DictionarySize);
    } else if (format == Format::LzmaAlone) {
        const LzmaAloneHeaderFields header = *ReadLzmaAloneHeader(stream);
        p.Lc = header.Lc;
        p.Lp = header.Lp;
        p.Pb = header.Pb;
        p.DictionarySize = header.DictionarySize;
        p.StatedSize = header.StatedSize;
        p.Level = PresetOfDictionary(p.DictionarySize);
        // With no stated size the marker is taken for granted and EncodeLzmaAlone writes it.
        // Otherwise the true end is needed to tell, so the stream is decoded; a damaged or
        // truncated one counts as having no marker. HasEndMarker reads the fields of `p` set
        // above.
        if (p.StatedSize) {
            const std::optional<FormatEnd> end = LzmaAloneEnd(stream);
            p.EndMarker = end && !end->Corrupt && !end->Truncated && HasEndMarker(stream, p, end->End);
        }
    } else if (format == Format::Bzip2) {
        p.BlockSize = ReadBzip2Header(stream)->BlockSize;
    } else {
        const ZstdHeaderFields header = *ReadZstdHeader(stream);
        // The zstd frame header does not record the level, so the library's default is assumed.
        p.Level = ZSTD_CLEVEL_DEFAULT;
        p.Checksum = header.Checksum;
        p.ContentSize = header.ContentSize.has_value();
        const std::uint64_t window = header.WindowSize;
        // The encoder takes the window as a power of two, so other sizes are left to libzstd. 8
        // MiB is 0x800000; and-ed with 0x7FFFFF it gives 0, and its 23 trailing zero bits become
        // the WindowLog.
        if (window >= (1u << ZSTD_WINDOWLOG_MIN) && (window & (window - 1)) == 0 && !header.ContentSize)
            p.WindowLog = static_cast<unsigned>(__builtin_ctzll(window));
    }
    return p;
}

// Recompress calls this from two threads at the same time with the same parameters, so the
// encoders must not come to share state that they change.
std::vector<std::uint8_t> EncodeStream(const StreamParameters& parameters, std::span<const std::uint8_t> decoded)
{
    switch (parameters.Format) {
    case Format::Gzip: return EncodeGzip(parameters, decoded);
    case Format::Xz: return EncodeXz(parameters, decoded);
    case Format::LzmaAlone: return EncodeLzmaAlone(parameters, decoded);
    case Format::Bzip2: return EncodeBzip2(parameters, decoded);
    case Format::Zstd: return EncodeZstd(parameters, decoded);
    default: throw EEncodeError("not a compressed format: " + std::string(FormatName(parameters.Format)));
    }
}

Recompressed Recompress(std::span<const std::uint8_t> old, std::span<const std::uint8_t> decoded)
{
    const std::optional<StreamParameters> parameters = ReadStreamParameters(old);
    if (!parameters)
        throw EEncodeError("the block holds no compressed stream whose format --recompress could take");
    std::vector<std::uint8_t> oldDecoded;
    Recompressed result;
    result.Parameters = *parameters;
    try {
        // The old data is collected piece by piece, and the limit is tested before a piece is
        // added, so oldDecoded does not pass 256 MiB.
        result.OldSize = Unpack(parameters->Format, old, [&](std::span<const std::uint8_t> piece) {
                             if (oldDecoded.size() + piece.size() > MaxDecoded)
                                 throw EEncodeError("the stream that is there unpacks to more than " +
                                                    std::to_string(MaxDecoded >> 20) + " MiB");
                             oldDecoded.insert(oldDecoded.end(), piece.begin(), piece.end());
                         }).End;
    } catch (const EUnpackError& damaged) {
        // The header passed its strict check, so the parameters are the stream's own; what it
        // held is lost, and there is nothing to reproduce.
        result.OldDamage = damaged.what();
        // With no decoded end to go by, PaddingEnd supplies the old size. Reproducible keeps its
        // initial value on this path.
        result.OldSize = PaddingEnd(old);
        result.Data = EncodeStream(*parameters, decoded);
        return result;
    }
    // When the new data equals the old, one encoding answers both questions and no thread is
    // started.
    const bool same = std::equal(oldDecoded.begin(), oldDecoded.end(), decoded.begin(), decoded.end());
    // The old bytes are encoded again on a thread of their own while the new ones are: each
    // encoding of a main code takes seconds (LZMA at about 2 MB a second), and they do not
    // depend on each other.
    std::vector<std::uint8_t> again;
    std::exception_ptr failed;
    std::thread other;
    if (!same)
        other = std::thread([&] {
            // An exception that leaves a thread's function ends the program, so it is carried over
            // to the calling thread through `failed`.
            try {
                again = EncodeStream(*parameters, oldDecoded);
            } catch (...) {
                failed = std::current_exception();
            }
        });
    try {
        result.Data = EncodeStream(*parameters, decoded);
    } catch (...) {
        // The thread must be joined before the exception goes on: it works on this function's
        // locals, and destroying a joinable std::thread calls std::terminate.
        if (other.joinable())
            other.join();
        throw;
    }
    // Joining comes before `failed` and `again` are read, since the thread writes both.
    if (other.joinable())
        other.join();
    // Failing to encode the old data again fails the whole call, even though the new data has been
    // encoded by then.
    if (failed)
        std::rethrow_exception(failed);
    const std::vector<std::uint8_t>& encoded = same ? result.Data : again;
    // Lengths are compared too, so an encoding that merely begins like the old stream does not
    // count. The old side stops at OldSize, which keeps whatever follows the stream out of the
    // comparison.
    result.Reproducible =
        std::equal(encoded.begin(), encoded.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(result.OldSize));
    return result;
}

} // namespace quarnet
