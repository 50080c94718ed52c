#pragma once

#include "formats/Format.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarnet {

// Where a stream whose header is its format's turned out corrupt: the offset in the bytes
// given at which its library (or a check value, or a size) rejected it, and the library's
// message.
struct DataError {
    std::uint64_t Offset = 0;
    std::string Message;
};

// Where a payload's data ends by the rules of its own format, as the format's library or
// its header tells it.
struct FormatEnd {
    quarnet::Format Format = quarnet::Format::None;
    // Offset just past the data, never beyond the bytes given. When Truncated, the format
    // states an end beyond them (or its stream stops short): End is then their size, or,
    // for a stream whose decoder read on into the trailing padding, where the padding begins.
    std::uint64_t End = 0;
    bool Truncated = false;
    // The size the compressed formats unpack to, when known: counted while decoding to the
    // end (gzip, xz, lzma-alone, bzip2: exact; zlib has checked it against gzip's ISIZE, which
    // alone would only give it modulo 2^32), or, with UnpackedSizeStated, as the stream's own
    // size fields state it without decoding (zstd's frame content sizes).
    std::optional<std::uint64_t> UnpackedSize;
    bool UnpackedSizeStated = false;
    // A compressed stream whose header is the format's and whose decoding was still going
    // without fault when the work bound stopped it (see FindFormatEnd): the bytes are of the
    // format, but where they end is not known. End is then their size.
    bool EndNotFound = false;
    // A compressed stream whose header is the format's (checked strictly, see StreamHeaders.h)
    // and whose first stream its library then rejected: the bytes are of the format and
    // damaged, and where the data ends is not known. End is then their size.
    std::optional<DataError> Corrupt;
};

// When decoding to find an end must give up, if ever: a caller that looks at many payloads
// holds them all to one time.
using DecodeDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Recognises the format from the first bytes and finds where its data ends; nothing when no
// format is recognised (a header that does not pass its format's strict check). A
// compressed stream whose header passes is of its format whatever follows: one its library
// rejects is Corrupt, one that the bytes end inside is Truncated. Reads only `payload`.
//
// Cost: the header formats (ELF, squashfs, cramfs, PNG, JPEG, JFFS2) and zstd walk their
// headers only. gzip, xz, lzma-alone and bzip2 have no size field that gives their end, so
// their streams are decoded, into 64 KiB pieces that are only counted: time grows with the
// unpacked size (see bench/README.md), memory stays fixed (bzip2 about 3.6 MiB, the LZMA
// dictionary at most MaxLzmaMemory). The work is bounded: decoding stops once the output
// passes MaxUnpackedPerPackedByte times the payload's size plus 1 MiB, or at the deadline,
// whichever comes first. A stream stopped so is still of its format (its header is, and
// nothing in it was rejected), with EndNotFound: only its end is unknown. No deflate stream
// comes near that ratio (deflate's limit is 1032:1); xz, bzip2 and zstd streams of zeros
// do (bzip2 reaches a million to one).
std::optional<FormatEnd> FindFormatEnd(std::span<const std::uint8_t> payload, const DecodeDeadline& deadline = {});

inline constexpr std::uint64_t MaxUnpackedPerPackedByte = 1100;
inline constexpr std::uint64_t MaxLzmaMemory = 256ull << 20;

// Where the data ends when nothing else tells: where the run of 0x00 or 0xFF that the bytes
// end with begins (only the value of the last byte is padding).
std::uint64_t PaddingEnd(std::span<const std::uint8_t> payload);

// Where a payload's data ends, the one type that tells it: the end that reports, extract
// --trim and unpack use, the format's end when one is found, else the padding rule's.
// info --content keeps it as PayloadFacts (TakeDataEnd), a compact record for millions of
// payloads; extract reports it as it finds it (PartWritten::Trim).
struct DataEnd {
    std::uint64_t End = 0; // from the payload's first byte
    // Nothing: no format, the padding rule decided. With EndNotFound or Corrupt, the format
    // is known and the padding rule decided all the same.
    std::optional<FormatEnd> Format;
    // The padding rule dropped bytes with no format to tell whether the data's own last
    // bytes were among them (data may end in the padding's value): set whenever it dropped
    // any after some data; a payload that is all padding has none to lose.
    bool MayHaveCutData = false;

    // The format that gave the end; None for the padding rule (no format, or one whose end
    // was not found or that is corrupt).
    quarnet::Format EndFormat() const
    {
        return Format && !Format->EndNotFound && !Format->Corrupt ? Format->Format : quarnet::Format::None;
    }
    // The format states an end beyond the payload: the data is cut short.
    bool CutShort() const { return Format && Format->Truncated; }
    // A stream of a known format whose end the work bound kept from being found.
    bool EndNotFound() const { return Format && Format->EndNotFound; }
    // A stream of a known format that its library rejected: where and why.
    const DataError* Corrupt() const { return Format && Format->Corrupt ? &*Format->Corrupt : nullptr; }
};
DataEnd FindDataEnd(std::span<const std::uint8_t> payload, const DecodeDeadline& deadline = {});

} // namespace quarnet
