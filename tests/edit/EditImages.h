#pragma once

#include "ImageBuilder.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Images for the edit tests: a chain of blocks whose payloads start with distinct bytes and
// are padded with 0xFF, carrying check values computed here, apart from the code under test.
namespace edit_images {

struct Block {
    std::string Name;
    std::uint32_t Span;
    std::uint32_t Data; // bytes of distinct content at the start of the payload
};

enum class Crc { Zlib, Mpeg2 };
enum class Cover { Payload, FromName, WholeExtract };

struct Scheme {
    Crc Kind;
    Cover Over;
    bool BigEndian;
};

inline std::uint32_t Mpeg2Bitwise(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint32_t{bytes[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
    }
    return crc;
}

inline void PutValue(std::vector<std::uint8_t>& bytes, std::uint32_t pos, std::uint32_t value, bool bigEndian)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        bytes[pos + 12 + i] = static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// The value of one block under the scheme, bytes 12-15 taken as they are now.
inline std::uint32_t ValueOf(const std::vector<std::uint8_t>& bytes, std::uint32_t pos, std::uint32_t span,
                             std::uint32_t length, const Scheme& scheme)
{
    std::vector<std::uint8_t> stretch;
    if (scheme.Over == Cover::Payload)
        stretch.assign(bytes.begin() + pos + 64, bytes.begin() + pos + span);
    else if (scheme.Over == Cover::FromName)
        stretch.assign(bytes.begin() + pos + 16, bytes.begin() + pos + 16 + length);
    else {
        stretch.assign(bytes.begin() + pos, bytes.begin() + pos + span);
        std::fill(stretch.begin() + 12, stretch.begin() + 16, 0);
    }
    if (scheme.Kind == Crc::Zlib)
        return static_cast<std::uint32_t>(crc32(0, stretch.data(), static_cast<uInt>(stretch.size())));
    return Mpeg2Bitwise(stretch.data(), stretch.size());
}

// A chain of the blocks from 0, then tailSize bytes of pattern after the last block's end
// (which must reach the bound); the second block names the device "maincode".
inline std::vector<std::uint8_t> Build(const std::vector<Block>& blocks, std::size_t tailSize = 0)
{
    std::uint32_t end = 0;
    std::vector<ImageBuilder::ChainBlock> chain;
    for (const Block& block : blocks) {
        chain.push_back({.name = block.Name, .span = block.Span, .date = end == 0 ? "SMT 2024" : "2024-01-01",
                         .version = "1.0"});
        end += block.Span;
    }
    ImageBuilder image = ImageBuilder::Chain(chain, {.size = end + tailSize, .fill = ImageBuilder::Fill::Ones});
    image.Pattern(end);
    std::uint32_t pos = 0;
    for (const Block& block : blocks) {
        image.PutBE32(pos, 0xA5000000U | pos >> 16);
        for (std::uint32_t i = 0; i < block.Data; ++i)
            image.Bytes()[pos + 64 + i] = static_cast<std::uint8_t>((i * 7 + pos / 64) % 253);
        pos += block.Span;
    }
    return image.Bytes();
}

// Stores the scheme's value in every block, from the last back.
inline void Sign(std::vector<std::uint8_t>& bytes, const std::vector<Block>& blocks, const Scheme& scheme)
{
    std::vector<std::uint32_t> positions;
    std::uint32_t pos = 0;
    for (const Block& block : blocks) {
        positions.push_back(pos);
        pos += block.Span;
    }
    for (std::size_t i = blocks.size(); i-- > 0;) {
        PutValue(bytes, positions[i], 0, true);
        PutValue(bytes, positions[i], ValueOf(bytes, positions[i], blocks[i].Span, blocks[i].Span, scheme), scheme.BigEndian);
    }
}

// Four blocks ending exactly at 0x1F0000, the last one mostly padding.
inline std::vector<Block> Standard()
{
    return {{"boot", 0x10000, 900}, {"maincode", 0x20000, 5000}, {"logo", 0x10000, 3000}, {"rootfs", 0x1B0000, 7000}};
}

} // namespace edit_images
