#pragma once

#include "image/Image.h"
#include "image/WalkChain.h"
#include "platform/stream/FileIdentity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnet {

// The bytes an image may take while unpack, pack, replace and verify hold it in memory:
// far above the 2 MiB front of these devices, and a bound on what a file can cost.
inline constexpr std::uint64_t MaxEditImageSize = 256ULL * 1024 * 1024;

// The byte a block's payload is padded with: the byte it ends in, when that is 0x00 or 0xFF.
enum class PaddingByte { None, Zero, Ones };

// One block of a chain that can be taken apart and rebuilt: everything its header holds.
struct EditBlock {
    std::uint32_t Number = 0; // in chain order, from 1 (the # of info)
    std::uint32_t Pos = 0;
    std::uint32_t Span = 0;
    std::uint32_t Length = 0;
    std::uint32_t Word0 = 0;  // header bytes 0-3, read big-endian
    std::uint32_t Word12 = 0; // header bytes 12-15, read big-endian
    // The 16-byte text fields up to their last non-zero byte: the text info shows, and any
    // bytes the field holds after a zero, so the field is rebuilt byte for byte.
    std::string Name;
    std::string Date;
    std::string Version;
    PaddingByte Padding = PaddingByte::None;

    // The distance to the next header, as the walk steps.
    std::uint32_t Step() const { return Span != 0 ? Span : Length; }
    // The payload as the chain holds it, up to the step (StepPayload in image/ByteRange.h):
    // what unpack writes and pack puts back. A block of span 0 has a longer one than its
    // extract, which ends at the span.
    std::uint32_t PayloadSize() const { return Step() - HeaderSize; }
};

// The bytes of the block's payload up to its step, from bytes that hold the whole chain.
inline std::span<const std::uint8_t> PayloadBytes(std::span<const std::uint8_t> bytes, const EditBlock& block)
{
    return bytes.subspan(block.Pos + HeaderSize, block.PayloadSize());
}

// A chain that is a run of adjacent blocks from position 0 to End, the first position at
// or past the walk's bound; the file goes on to its end after End (the tail).
struct EditChain {
    std::vector<EditBlock> Blocks;
    std::uint32_t End = 0;
};

// Why a chain is not a run of adjacent blocks ending at the bound, naming the first block
// that breaks it; none when it is one. headers and walk are what WalkChain gave over an
// image of fileSize bytes.
std::optional<std::string> ChainBreak(const std::vector<BlockHeader>& headers, const WalkResult& walk,
                                      std::uint64_t fileSize);

// The 64 bytes of the block's header (texts of at most 16 bytes).
std::array<std::uint8_t, HeaderSize> HeaderBytes(const EditBlock& block);

// The header at pos of bytes (which holds it) as an EditBlock; no padding byte.
EditBlock ReadEditBlock(std::span<const std::uint8_t> bytes, std::uint32_t pos, std::uint32_t number);

// Walks the image loaded from bytes (the whole file) and reads its chain. Raises EEditError
// when the image has no signature or its chain is not such a run (ChainBreak).
EditChain ReadEditChain(Image& image, std::span<const std::uint8_t> bytes);

// A text field of 16 bytes at pos, up to its last non-zero byte; bytes past the end read 0.
std::string FieldText(std::span<const std::uint8_t> bytes, std::uint64_t pos);
PaddingByte PaddingOf(std::span<const std::uint8_t> payload);
// "0xFF", "0x00" or "none"; PaddingFromName reads them back.
std::string_view PaddingName(PaddingByte padding);
std::optional<PaddingByte> PaddingFromName(std::string_view name);
// The byte a shorter payload is filled up with: a block with no padding byte gets 0xFF,
// the value of erased flash.
std::uint8_t FillByte(PaddingByte padding);

// The largest power of two, at most 64 KiB, that divides every block's position.
std::uint32_t ChainAlignment(const std::vector<EditBlock>& blocks);

// "block 3 "name" at 0x00001000", the name escaped later by whoever shows the message.
std::string BlockLabel(std::uint32_t number, std::string_view name, std::uint32_t pos);
// Block numbers as a message lists them: "2, 5, 9".
std::string NumberList(const std::vector<std::uint32_t>& numbers);

// Reads a whole regular file (following links) into memory; raises EEditError for one
// larger than limit, before reading it, and the platform's file errors. "-" (standard
// input) and a pipe are read to their end, counted as they are read, and refused once they
// pass the limit. identity, when given, gets the identity of the file the bytes came from,
// from the open that read them (none for a pipe), for the check that no output is it.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t limit,
                                        std::optional<FileIdentity>* identity = nullptr);

} // namespace quarnet
