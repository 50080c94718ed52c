#include "edit/EditChain.h"

#include "edit/EditError.h"
#include "image/ImageLayout.h"
#include "platform/stream/FileStream.h"

#include <fmt/format.h>

namespace quarnet {

std::string BlockLabel(std::uint32_t number, std::string_view name, std::uint32_t pos)
{
    return fmt::format("block {} \"{}\" at 0x{:08X}", number, name, pos);
}

std::optional<std::string> ChainBreak(const std::vector<BlockHeader>& headers, const WalkResult& walk,
                                      std::uint64_t fileSize)
{
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const BlockHeader& header = headers[i];
        const std::string label = BlockLabel(static_cast<std::uint32_t>(i + 1), header.Name.View(), header.Pos);
        const std::uint32_t step = header.Step();
        if (step == 0)
            return label + ": its span and length are both 0, so the chain stops there";
        if (std::uint64_t{header.Pos} + step > 0xFFFFFFFFULL)
            return fmt::format("{}: its step 0x{:08X} wraps around to 0x{:08X}", label, step,
                               static_cast<std::uint32_t>(header.Pos + step));
        if (step < HeaderSize)
            return fmt::format("{}: its step 0x{:08X} is shorter than its 64-byte header", label, step);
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

EditChain ReadEditChain(Image& image, std::span<const std::uint8_t> bytes)
{
    image.LoadBytes(bytes);
    if (!image.HasSignature())
        throw EEditError("not a recognised image (bytes 32 to 34 do not hold \"SMT\")");
    std::vector<BlockHeader> headers;
    const WalkResult walk = WalkChain(image, Reload::None(), [&](const BlockHeader& header) { headers.push_back(header); });
    if (const std::optional<std::string> reason = ChainBreak(headers, walk, bytes.size()))
        throw EEditError("the chain is not a run of adjacent blocks ending at the bound, so it cannot be rebuilt: " + *reason);
    EditChain chain;
    chain.End = walk.EndPos;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const BlockHeader& header = headers[i];
        EditBlock block;
        block.Number = static_cast<std::uint32_t>(i + 1);
        block.Pos = header.Pos;
        block.Span = header.Span;
        block.Length = header.Length;
        block.Word0 = BigEndian32(bytes.data() + header.Pos);
        block.Word12 = BigEndian32(bytes.data() + header.Pos + 12);
        block.Name = FieldText(bytes, header.Pos + std::uint64_t{HeaderNameOffset});
        block.Date = FieldText(bytes, header.Pos + std::uint64_t{HeaderDateOffset});
        block.Version = FieldText(bytes, header.Pos + std::uint64_t{HeaderVersionOffset});
        block.Padding = PaddingOf(bytes.subspan(header.Pos + HeaderSize, block.PayloadSize()));
        chain.Blocks.push_back(std::move(block));
    }
    return chain;
}

std::string FieldText(std::span<const std::uint8_t> bytes, std::uint64_t pos)
{
    std::string field(Text16::Capacity, '\0');
    for (std::size_t i = 0; i < field.size() && pos + i < bytes.size(); ++i)
        field[i] = static_cast<char>(bytes[static_cast<std::size_t>(pos + i)]);
    while (!field.empty() && field.back() == '\0')
        field.pop_back();
    return field;
}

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

std::optional<PaddingByte> PaddingFromName(std::string_view name)
{
    for (const PaddingByte padding : {PaddingByte::None, PaddingByte::Zero, PaddingByte::Ones}) {
        if (PaddingName(padding) == name)
            return padding;
    }
    return std::nullopt;
}

std::uint8_t FillByte(PaddingByte padding) { return padding == PaddingByte::Zero ? 0x00 : 0xFF; }

std::uint32_t ChainAlignment(const std::vector<EditBlock>& blocks)
{
    constexpr std::uint32_t Most = 64 * 1024;
    std::uint32_t positions = Most;
    for (const EditBlock& block : blocks)
        positions |= block.Pos;
    return positions & (~positions + 1); // the lowest bit set
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, std::uint64_t limit)
{
    FileStream stream = FileStream::OpenRead(fileName);
    const auto size = static_cast<std::uint64_t>(stream.Size());
    if (size > limit)
        throw EEditError(fmt::format("\"{}\" holds {} bytes, more than the {} bytes an image or block may take here",
                                     fileName, size, limit),
                         fileName);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    std::uint8_t more = 0;
    if (stream.Read(&more, 1) != 0)
        throw EEditError(fmt::format("\"{}\" grew while it was read", fileName), fileName);
    stream.Close();
    return bytes;
}

} // namespace quarnet
