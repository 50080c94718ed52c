/*
 * Judges whether a payload holds together, starting from what FindFormatEnd reports about where
 * its format ends. CheckPayload takes that report and picks a path: compressed formats go to
 * CheckStream, which reads the damage the report already recorded; PNG, cramfs and JFFS2 have
 * their CRCs recomputed here from the raw bytes; JPEG, squashfs and ELF are judged by the report's
 * Truncated flag alone. The helpers run after the format has been recognised, so they take the
 * magic bytes for granted. Nothing is kept between calls.
 */
#include "formats/PayloadCheck.h"

#include "formats/ByteReader.h"
#include "formats/HeaderEnds.h"
#include "formats/StreamDecoder.h"
#include "formats/StreamEnds.h"
#include "formats/StreamHeaders.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace quarnet {

namespace {

PayloadCheck Held(Format format, std::string text)
{
    return {PayloadCheck::Holds, format, std::move(text), std::nullopt};
}

// Leaving out `at` means the offset of the failure is unknown, as for a truncated JPEG, squashfs
// or ELF.
PayloadCheck Failed(Format format, std::string text, std::optional<std::uint64_t> at = {})
{
    return {PayloadCheck::Fails, format, std::move(text), at};
}

// What each compressed format's decoding checked, once it reached the end.
std::string StreamChecks(Format format, std::span<const std::uint8_t> payload)
{
    // Nothing is checked here; the format just selects the wording. Whatever is not one of the
    // four formats tested falls through to lzma-alone, so a new compressed format needs a branch
    // of its own before that.
    if (format == Format::Gzip)
        return "gzip: the CRC-32 and size of every member hold";
    if (format == Format::Xz)
        return "xz: the block checks and the index hold";
    if (format == Format::Bzip2)
        return "bzip2: the block and stream CRCs hold";
    if (format == Format::Zstd) {
        const std::optional<ZstdHeaderFields> header = ReadZstdHeader(payload);
        return header && header->Checksum ? "zstd: the frames decode and the content checksum holds"
                                          : "zstd: the frames decode (they carry no content checksum)";
    }
    const std::optional<LzmaAloneHeaderFields> header = ReadLzmaAloneHeader(payload);
    return header && header->StatedSize ? "lzma-alone: it decodes to its stated size"
                                        : "lzma-alone: it decodes to its end marker";
}

// zstd's end comes from its block headers: the frames are decoded here to the end, within
// the bound, for the checks themselves.
std::optional<PayloadCheck> ZstdStopped(std::span<const std::uint8_t> payload, const FormatEnd& end,
                                        const DecodeDeadline& deadline)
{
    // The budget is taken from the packed bytes up to the stream's end, so whatever follows the
    // stream in the payload does not raise it.
    const std::uint64_t budget = DecodeBudget(end.End);
    std::uint64_t counted = 0;
    // Returning false asks the decoder to stop. The pieces are counted and dropped, not stored.
    // The clock is read once per piece, so the deadline can be overrun by the time one piece
    // takes; an empty deadline sets no time limit.
    const OneStream one = DecodeZstdFrames(payload.first(static_cast<std::size_t>(end.End)), [&](std::span<const std::uint8_t> piece) {
        counted += piece.size();
        return counted <= budget && !(deadline && std::chrono::steady_clock::now() >= *deadline);
    });
    if (one.How == OneStream::Stopped)
        return PayloadCheck{PayloadCheck::NotChecked, Format::Zstd, "zstd: not checked: decoding stopped at the bound", std::nullopt};
    return std::nullopt;
}

PayloadCheck CheckStream(std::span<const std::uint8_t> payload, const FormatEnd& end, const DecodeDeadline& deadline)
{
    const std::string format(FormatName(end.Format));
    // Success is the last return, reached once these three states are ruled out. Corruption brings
    // its own offset and message, truncation is reported at End, and a stream stopped by the bound
    // is no failure, because the rest of it was not seen.
    if (end.Corrupt)
        return Failed(end.Format, format + ": corrupt at byte " + std::to_string(end.Corrupt->Offset) + ": " + end.Corrupt->Message,
                      end.Corrupt->Offset);
    if (end.Truncated)
        return Failed(end.Format, format + ": the stream is cut short: its bytes end before it does", end.End);
    if (end.EndNotFound)
        return {PayloadCheck::NotChecked, end.Format,
                format + ": not checked: decoding stopped at the bound (" + std::to_string(MaxUnpackedPerPackedByte) +
                    " bytes out per byte in, or the time)",
                std::nullopt};
    if (end.Format == Format::Zstd)
        if (std::optional<PayloadCheck> stopped = ZstdStopped(payload, end, deadline))
            return *stopped;
    return Held(end.Format, StreamChecks(end.Format, payload));
}

std::optional<PayloadCheck> CheckPng(std::span<const std::uint8_t> payload)
{
    // PNG stores its integers big-endian, hence the `true`; the first chunk follows the 8-byte
    // signature.
    const ByteReader r(payload, true);
    std::uint64_t at = 8;
    std::uint64_t chunks = 0;
    for (;;) {
        // Twelve bytes are the least a chunk takes: length, type and CRC, four bytes each. They
        // must be present before the length is read. The second test then covers the data, adding
        // in 64 bits so that a length near 2^32 cannot wrap.
        if (!r.Has(at, 12))
            return Failed(Format::Png, "png: the chunk at byte " + std::to_string(at) + " runs past the payload", at);
        const std::uint32_t length = *r.U32(at);
        if (!r.Has(at, 12 + std::uint64_t{length}))
            return Failed(Format::Png, "png: the chunk at byte " + std::to_string(at) + " runs past the payload", at);
        const std::uint32_t stored = *r.U32(at + 8 + length);
        // The CRC covers the type and the data but not the length field. An IHDR chunk at byte 8
        // with length 13 is summed over bytes 12 to 28, its stored CRC is read at 29, and the next
        // chunk starts at 33.
        const auto crc = static_cast<std::uint32_t>(crc32(0, payload.data() + at + 4, static_cast<uInt>(4 + length)));
        const std::string type(payload.begin() + static_cast<std::ptrdiff_t>(at + 4), payload.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (stored != crc)
            return Failed(Format::Png, "png: the CRC of chunk " + type + " at byte " + std::to_string(at) + " does not match", at);
        ++chunks;
        // IEND ends the walk after its own CRC has been compared; bytes behind it are not looked
        // at.
        if (type == "IEND")
            return Held(Format::Png, "png: the CRCs of all " + std::to_string(chunks) + " chunks hold");
        at += 12 + std::uint64_t{length};
    }
}

std::optional<PayloadCheck> CheckCramfs(std::span<const std::uint8_t> payload, const FormatEnd& end)
{
    if (end.Truncated)
        return Failed(Format::Cramfs, "cramfs: its stated size runs past the payload");
    // The first byte of the magic tells which byte order the image was written in.
    const bool big = payload[0] == 0x28;
    const ByteReader r(payload, big);
    // The kernel's CRAMFS_FLAG_FSID_VERSION_2 (always set where CramfsEnd finds an end) says
    // fsid.crc is the CRC-32 of the whole file system with that field as zero.
    const std::uint32_t stored = *r.U32(32);
    std::array<std::uint8_t, 4> zero{};
    // The sum is run in three steps so the payload need not be altered: bytes 0 to 31, four zero
    // bytes standing in for the stored value at 32, then byte 36 up to End. This needs End to be
    // at least 36.
    uLong crc = crc32(0, payload.data(), 32);
    crc = crc32(crc, zero.data(), 4);
    crc = crc32(crc, payload.data() + 36, static_cast<uInt>(end.End - 36));
    if (stored != static_cast<std::uint32_t>(crc))
        return Failed(Format::Cramfs, "cramfs: its CRC-32 does not match", 32);
    return Held(Format::Cramfs, "cramfs: its CRC-32 holds");
}

// Every node header in the payload, past the padding words between them.
std::optional<PayloadCheck> CheckJffs2(std::span<const std::uint8_t> payload)
{
    // The magic 0x1985 is stored as 19 85 in a big-endian image and as 85 19 in a little-endian
    // one.
    const bool big = payload[0] == 0x19;
    const ByteReader r(payload, big);
    std::uint64_t at = 0;
    std::uint64_t nodes = 0;
    while (r.Has(at, 4)) {
        const std::uint32_t word = *r.U32(at);
        // Padding and words that do not open with the magic are stepped over four bytes at a time,
        // so nodes are looked for on 4-byte boundaries.
        if (word == 0 || word == 0xFFFFFFFF || *r.U16(at) != 0x1985) {
            at += 4;
            continue;
        }
        if (!r.Has(at, 12))
            return Failed(Format::Jffs2, "jffs2: the node at byte " + std::to_string(at) + " runs past the payload", at);
        // The header CRC comes before the use of totlen, because a damaged length would send the
        // walk to the wrong place.
        if (*r.U32(at + 8) != Jffs2HeaderCrc(payload.subspan(static_cast<std::size_t>(at), 8)))
            return Failed(Format::Jffs2, "jffs2: the header CRC of the node at byte " + std::to_string(at) + " does not match", at);
        const std::uint32_t totlen = *r.U32(at + 4);
        // Twelve is the size of the header with its CRC; a smaller length would put the next step
        // inside this same header.
        if (totlen < 12 || !r.Has(at, totlen))
            return Failed(Format::Jffs2, "jffs2: the node at byte " + std::to_string(at) + " runs past the payload", at);
        ++nodes;
        // Rounds up to the next 4-byte boundary: a node at 0 with totlen 70 gives 73, masked down
        // to 72.
        at = (at + totlen + 3) & ~std::uint64_t{3};
    }
    return Held(Format::Jffs2, "jffs2: the header CRCs of all " + std::to_string(nodes) + " nodes hold");
}

} // namespace

std::optional<PayloadCheck> CheckPayload(std::span<const std::uint8_t> payload, const DecodeDeadline& deadline)
{
    const std::optional<FormatEnd> end = FindFormatEnd(payload, deadline);
    if (!end)
        return std::nullopt;
    const Format format = end->Format;
    if (IsCompressedFormat(format))
        return CheckStream(payload, *end, deadline);
    // PNG and JFFS2 leave here before Truncated is looked at, since their own walks find an
    // overrun and can give its offset; cramfs tests the flag itself.
    if (end->Format == Format::Png)
        return CheckPng(payload);
    if (end->Format == Format::Cramfs)
        return CheckCramfs(payload, *end);
    if (end->Format == Format::Jffs2)
        return CheckJffs2(payload);
    if (end->Truncated) {
        if (end->Format == Format::Jpeg)
            return Failed(format, "jpeg: a segment runs past the payload before EOI");
        if (end->Format == Format::Squashfs)
            return Failed(format, "squashfs: bytes_used runs past the payload");
        // ELF is what remains by elimination, here and in the last return, so a format newly
        // reported by FindFormatEnd needs its own branch above.
        return Failed(format, "elf: a header or the section table runs past the payload");
    }
    if (end->Format == Format::Jpeg)
        return Held(format, "jpeg: SOI to EOI, every segment within the payload");
    if (end->Format == Format::Squashfs)
        return Held(format, "squashfs: the superblock, and bytes_used within the payload");
    return Held(format, "elf: the headers and the section table lie within the payload");
}

} // namespace quarnet
