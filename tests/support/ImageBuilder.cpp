/*
 * Writes header fields and filler into one growable byte vector that tests can change further,
 * read or save. The put methods extend it with zeros when a field lies past its end and return the
 * builder, so calls can be strung together. Chain and the two fixed images lay down the filler
 * first and the header fields after it, because a later write replaces an earlier one.
 */
#include "ImageBuilder.h"

#include "image/ImageLayout.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

using namespace quarnet;

ImageBuilder::ImageBuilder(std::size_t size)
    : bytes_(size, 0)
{
}

void ImageBuilder::Grow(std::size_t end)
{
    if (bytes_.size() < end)
        bytes_.resize(end, 0);
}

ImageBuilder& ImageBuilder::PutBE32(std::uint32_t pos, std::uint32_t value)
{
    // Widening to size_t before adding keeps the end from wrapping for a position near the top of
    // 32 bits.
    Grow(std::size_t{pos} + 4);
    for (int i = 0; i < 4; ++i)
        bytes_[pos + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return *this;
}

ImageBuilder& ImageBuilder::PutText(std::uint32_t pos, const std::string& text)
{
    Grow(std::size_t{pos} + 16);
    // Clearing the whole field first removes old text or fill behind a shorter one; a text of 16
    // bytes or more leaves no terminating zero.
    std::fill_n(bytes_.begin() + pos, 16, std::uint8_t{0});
    const std::size_t count = std::min<std::size_t>(text.size(), 16);
    for (std::size_t i = 0; i < count; ++i)
        bytes_[pos + i] = static_cast<std::uint8_t>(text[i]);
    return *this;
}

ImageBuilder& ImageBuilder::Put(std::uint32_t pos, const Header& header)
{
    Grow(std::size_t{pos} + 64);
    PutBE32(pos + 4, header.length);
    PutBE32(pos + 8, header.span);
    PutText(pos + 16, header.name);
    PutText(pos + 32, header.date);
    PutText(pos + 48, header.version);
    return *this;
}

ImageBuilder& ImageBuilder::Pattern(std::size_t from)
{
    for (std::size_t i = from; i < bytes_.size(); ++i)
        bytes_[i] = static_cast<std::uint8_t>(i % 251);
    return *this;
}

ImageBuilder& ImageBuilder::Resize(std::size_t size)
{
    bytes_.resize(size, 0);
    return *this;
}

ImageBuilder ImageBuilder::Chain(const std::vector<ChainBlock>& blocks, const ChainShape& shape)
{
    std::size_t end = 0;
    for (const ChainBlock& block : blocks)
        end += block.span;
    // A size below the chain's end does not cut headers off: Put grows the image for them, with
    // zeros whatever the fill.
    ImageBuilder image(shape.size != 0 ? shape.size : end);
    if (shape.fill == Fill::Pattern)
        image.Pattern();
    else if (shape.fill == Fill::Ones)
        std::fill(image.bytes_.begin(), image.bytes_.end(), std::uint8_t{0xFF});
    std::uint32_t pos = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ChainBlock& block = blocks[i];
        const bool last = i + 1 == blocks.size();
        // With spans 0x1000 and 0x2000 and lastToBound set, the second header at 0x1000 gets
        // 0x1F0000 - 0x1000 = 0x1EF000, while the file stays 0x3000 bytes long.
        const std::uint32_t span = last && shape.lastToBound ? ImageLoadSize - pos : block.span;
        image.Put(pos, {.length = span, .span = span, .name = block.name,
                        .date = block.date.value_or(i == 0 ? "SMT " + block.name : "date " + block.name),
                        .version = block.version.value_or("v " + block.name)});
        pos += block.span;
    }
    return image;
}

ImageBuilder ImageBuilder::Chain(const std::vector<std::pair<std::string, std::uint32_t>>& blocks, std::size_t size)
{
    std::vector<ChainBlock> chain;
    for (const auto& [name, span] : blocks)
        chain.push_back({.name = name, .span = span});
    return Chain(chain, {.size = size});
}

ImageBuilder ImageBuilder::WorstCase()
{
    ImageBuilder image;
    image.bytes_.assign(ImageBufferSize, 0xFF);
    // The jump lands on 0x1F0000 - 17 = 2,031,599; stepping back from there to 26 visits 2,031,574
    // headers, and the first one makes 2,031,575.
    image.PutBE32(HeaderSpanOffset, ImageLoadSize - 17);
    std::copy_n("SMT", 3, image.bytes_.begin() + HeaderDateOffset);
    return image;
}

ImageBuilder ImageBuilder::WhitespaceSteps()
{
    ImageBuilder image;
    image.bytes_.assign(70 * 1024, '\n');
    // The range ends at 0x1040, where the 64-byte header at 0x1000 ends. Steps back go on until a
    // span field takes in the line feed at 0xCEB, at header 0xCE3, and so jumps far past the file.
    std::fill(image.bytes_.begin() + 0xCEC, image.bytes_.begin() + 0x1040, 0xFF);
    image.PutBE32(HeaderSpanOffset, 0x1000);
    std::copy_n("SMT", 3, image.bytes_.begin() + HeaderDateOffset);
    return image;
}

void ImageBuilder::WriteTo(const std::string& fileName) const
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}
