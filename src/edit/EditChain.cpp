/*
 * Reads an image into a chain of blocks that can be edited, and turns a block's fields back into
 * header bytes. ReadWholeFile brings in a file or pipe within a size limit; ReadEditChain then
 * walks the headers, lets ChainBreak refuse a chain that is not whole, and only after that reads
 * each block's fields and padding from the bytes. HeaderBytes is the way back from ReadEditBlock,
 * and the two must agree on offsets and byte order.
 */
#include "edit/EditChain.h"

#include "edit/ChainCulprit.h"
#include "edit/EditError.h"
#include "image/ImageLayout.h"
#include "platform/stream/FileStream.h"
#include "platform/stream/PipeInput.h"

#include <fmt/format.h>

#include <algorithm>

namespace quarnet {

std::string NumberList(const std::vector<std::uint32_t>& numbers)
{
    std::string list;
    for (const std::uint32_t number : numbers)
        list += (list.empty() ? "" : ", ") + std::to_string(number);
    return list;
}

std::string BlockLabel(std::uint32_t number, std::string_view name, std::uint32_t pos)
{
    return fmt::format("block {} \"{}\" at 0x{:08X}", number, name, pos);
}

// Gives the first break in chain order, or none. A step of 0 is tested before the short step,
// which would also catch it, so that each gets its own message.
std::optional<std::string> ChainBreak(const std::vector<BlockHeader>& headers, const WalkResult& walk,
                                      std::uint64_t fileSize)
{
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const BlockHeader& header = headers[i];
        const std::string label = BlockLabel(static_cast<std::uint32_t>(i + 1), header.Name.View(), header.Pos);
        const std::uint32_t step = header.Step();
        if (step == 0)
            return label + ": its span and length are both 0, so the chain stops there";
        // The sum is taken in 64 bits: 0xFFFF0000 plus a step of 0x00020000 is 0x100010000, shown
        // as wrapping to 0x00010000. A sum of exactly 2^32 counts as wrapping too.
        if (std::uint64_t{header.Pos} + step > 0xFFFFFFFFULL)
            return fmt::format("{}: its step 0x{:08X} wraps around to 0x{:08X}", label, step,
                               static_cast<std::uint32_t>(header.Pos + step));
        if (step < HeaderSize)
            return fmt::format("{}: its step 0x{:08X} is shorter than its 64-byte header", label, step);
        // A block that ends exactly at the end of the file passes.
        if (std::uint64_t{header.Pos} + step > fileSize)
            return fmt::format("{}: its step 0x{:08X} runs to 0x{:08X}, past the end of the file at 0x{:08X}", label,
                               step, std::uint64_t{header.Pos} + step, fileSize);
    }
    if (walk.End == WalkEnd::ZeroStep)
        return "the walk ended at a header whose step is 0"; // told above for the header visited
    if (walk.End == WalkEnd::Repeat)
        return fmt::format("the chain comes back to 0x{:08X}", walk.EndPos);
    return std::nullopt;
}

// The array starts as zeros, so a short text is padded with them. A text longer than its field is
// cut, and one that fills it has no zero after it.
std::array<std::uint8_t, HeaderSize> HeaderBytes(const EditBlock& block)
{
    std::array<std::uint8_t, HeaderSize> bytes{};
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    put(0, block.Word0);
    put(HeaderLengthOffset, block.Length);
    put(HeaderSpanOffset, block.Span);
    put(12, block.Word12);
    const auto text = [&](std::size_t at, const std::string& field) {
        std::copy_n(field.begin(), std::min<std::size_t>(field.size(), Text16::Capacity), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    text(HeaderNameOffset, block.Name);
    text(HeaderDateOffset, block.Date);
    text(HeaderVersionOffset, block.Version);
    return bytes;
}

// The whole header at pos must lie inside bytes: the four words are read without a check. Padding
// is not set here, as it depends on the payload.
EditBlock ReadEditBlock(std::span<const std::uint8_t> bytes, std::uint32_t pos, std::uint32_t number)
{
    EditBlock block;
    block.Number = number;
    block.Pos = pos;
    block.Length = BigEndian32(bytes.data() + pos + HeaderLengthOffset);
    block.Span = BigEndian32(bytes.data() + pos + HeaderSpanOffset);
    block.Word0 = BigEndian32(bytes.data() + pos);
    block.Word12 = BigEndian32(bytes.data() + pos + HeaderWord12Offset);
    block.Name = FieldText(bytes, pos + std::uint64_t{HeaderNameOffset});
    block.Date = FieldText(bytes, pos + std::uint64_t{HeaderDateOffset});
    block.Version = FieldText(bytes, pos + std::uint64_t{HeaderVersionOffset});
    return block;
}

// Throws EEditError when the signature is absent or the chain is broken, so a returned chain has
// passed each test of ChainBreak.
EditChain ReadEditChain(Image& image, std::span<const std::uint8_t> bytes)
{
    image.LoadBytes(bytes);
    if (!image.HasSignature())
        throw EEditError("not a recognised image (bytes 32 to 34 do not hold \"SMT\")");
    std::vector<BlockHeader> headers;
    const WalkResult walk = WalkChain(image, Reload::None(), [&](const BlockHeader& header) { headers.push_back(header); });
    if (std::optional<std::string> reason = ChainBreak(headers, walk, bytes.size())) {
        // Past a span set wrong the walk reads bytes that hold no header: name the block
        // that led it there, as verify does.
        if (const std::optional<ChainCulprit> culprit = FindChainCulprit(bytes, headers))
            reason = culprit->Text() + (culprit->Continuation && culprit->Clear ? " (verify --fix repairs it)" : "");
        throw EEditError("the chain is not a run of adjacent blocks ending at the bound, so it cannot be rebuilt: " + *reason);
    }
    EditChain chain;
    chain.End = walk.EndPos;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const BlockHeader& header = headers[i];
        EditBlock block = ReadEditBlock(bytes, header.Pos, static_cast<std::uint32_t>(i + 1));
        // PayloadBytes takes the block just read, so this has to follow ReadEditBlock.
        block.Padding = PaddingOf(PayloadBytes(bytes, block));
        chain.Blocks.push_back(std::move(block));
    }
    return chain;
}

// Only zeros at the end are dropped. One inside the text stays, with what follows it, so
// HeaderBytes writes the same field back. Positions past the end of bytes read as zero.
std::string FieldText(std::span<const std::uint8_t> bytes, std::uint64_t pos)
{
    std::string field(Text16::Capacity, '\0');
    for (std::size_t i = 0; i < field.size() && pos + i < bytes.size(); ++i)
        field[i] = static_cast<char>(bytes[static_cast<std::size_t>(pos + i)]);
    while (!field.empty() && field.back() == '\0')
        field.pop_back();
    return field;
}

// Judged by the last byte alone, so a payload whose own data ends in 0x00 or 0xFF is taken as
// padded.
PaddingByte PaddingOf(std::span<const std::uint8_t> payload)
{
    if (payload.empty())
        return PaddingByte::None;
    if (payload.back() == 0xFF)
        return PaddingByte::Ones;
    if (payload.back() == 0x00)
        return PaddingByte::Zero;
    return PaddingByte::None;
}

std::string_view PaddingName(PaddingByte padding)
{
    switch (padding) {
    case PaddingByte::Ones: return "0xFF";
    case PaddingByte::Zero: return "0x00";
    case PaddingByte::None: break;
    }
    return "none";
}

// Tries the names PaddingName gives, so "none" yields PaddingByte::None while an unknown name
// yields no value.
std::optional<PaddingByte> PaddingFromName(std::string_view name)
{
    for (const PaddingByte padding : {PaddingByte::None, PaddingByte::Zero, PaddingByte::Ones}) {
        if (PaddingName(padding) == name)
            return padding;
    }
    return std::nullopt;
}

// None fills with 0xFF, as Ones does.
std::uint8_t FillByte(PaddingByte padding) { return padding == PaddingByte::Zero ? 0x00 : 0xFF; }

// Gives the largest power of two, at most 64 KiB, that divides each position. For 0x20000 and
// 0x24000 the OR with Most is 0x34000, whose lowest bit is 0x4000. The bit of Most keeps the
// result from being 0, and no blocks at all give 0x10000.
std::uint32_t ChainAlignment(const std::vector<EditBlock>& blocks)
{
    constexpr std::uint32_t Most = 64 * 1024;
    std::uint32_t positions = Most;
    for (const EditBlock& block : blocks)
        positions |= block.Pos;
    return positions & (~positions + 1); // the lowest bit set
}

namespace {

// A pipe's size is told by reading it: pieces are read up to one byte past the limit.
std::vector<std::uint8_t> ReadWholePipe(const std::string& fileName, std::uint64_t limit)
{
    PipeInput input = PipeInput::Open(fileName);
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t Piece = 1 << 20;
    for (;;) {
        const std::size_t at = bytes.size();
        // at is at most limit here, since a larger size has thrown, so the difference is at least
        // 1. With a limit of 10, 11 bytes are asked for: getting 11 means too many, getting 10
        // means the pipe ended.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Piece, limit + 1 - at));
        bytes.resize(at + wanted);
        const std::size_t got = input.Read(bytes.data() + at, wanted);
        bytes.resize(at + got);
        if (bytes.size() > limit)
            throw EEditError(fmt::format("\"{}\" holds more than the {} bytes an image or block may take here",
                                         input.ShownName(), limit));
        // A read shorter than asked for is taken as the end of the pipe.
        if (got < wanted)
            return bytes;
    }
}

} // namespace

// identity may be null. It is emptied first, so it stays without a value for a pipe or when
// opening the file throws.
std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t limit,
                                        std::optional<FileIdentity>* identity)
{
    if (identity)
        identity->reset();
    if (PipeInput::Names(fileName))
        return ReadWholePipe(fileName, limit);
    FileStream stream = FileStream::OpenRead(fileName);
    // Taken from the open handle, so it belongs to the file being read even if the name later
    // leads to another.
    if (identity)
        *identity = IdentityOfHandle(stream.Handle());
    const auto size = static_cast<std::uint64_t>(stream.Size());
    if (size > limit)
        throw EEditError(fmt::format("\"{}\" holds {} bytes, more than the {} bytes an image or block may take here",
                                     fileName, size, limit),
                         fileName);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    // Size was asked before reading, so one more byte is tried: getting it means the file grew and
    // bytes would hold only part of it.
    std::uint8_t more = 0;
    if (stream.Read(&more, 1) != 0)
        throw EEditError(fmt::format("\"{}\" grew while it was read", fileName), fileName);
    stream.Close();
    return bytes;
}

} // namespace quarnet
