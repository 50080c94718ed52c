#pragma once

#include "formats/FormatEnd.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quarnet {

// The ends of compressed streams that start at byte 0, found by their own libraries.
// Each gives nothing when the bytes do not start with the format's header (checked strictly,
// StreamHeaders.h); past a header that passes, a first stream the decoder rejects is
// FormatEnd::Corrupt, and one it still accepts when the work bound stops it is of the
// format, its end not found (FormatEnd::EndNotFound). See FindFormatEnd for the cost and
// the bound.
std::optional<FormatEnd> GzipEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline = {});
std::optional<FormatEnd> XzEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline = {});
std::optional<FormatEnd> LzmaAloneEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline = {});
std::optional<FormatEnd> Bzip2End(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline = {});
// zstd's frames tell their sizes in their block headers, which give the end
// (ZstdFramesEnd decodes nothing); ZstdEnd also decodes them within the bound, for their
// checks (Corrupt), and keeps the end the headers gave when the bound stops it.
std::optional<FormatEnd> ZstdFramesEnd(std::span<const std::uint8_t> bytes);
std::optional<FormatEnd> ZstdEnd(std::span<const std::uint8_t> bytes, const DecodeDeadline& deadline = {});

// Whether a stream of `format` (a compressed one; any other is never there) starts at `at`, by its
// header alone, checked strictly (StreamHeaders.h): gzip's magic and method (deflate) with
// no reserved flag, its optional fields inside the bytes and its header CRC; xz's stream
// header with its CRC; bzip2's magic, block size and the magic of a first block or of the
// stream's end; a zstd frame or skippable frame header libzstd accepts; lzma-alone, which
// has no magic, by the properties, dictionary size and size field its encoders write.
bool StreamHeaderAt(Format format, std::span<const std::uint8_t> bytes, std::uint64_t at);
// The compressed format whose header the bytes start with, without decoding a byte of it;
// None when none.
Format CompressedFormatOf(std::span<const std::uint8_t> bytes);

// How much output finding the end of `size` bytes of streams may decode before it gives up:
// MaxUnpackedPerPackedByte times their size, plus 1 MiB.
std::uint64_t DecodeBudget(std::uint64_t size);

} // namespace quarnet
