/*
 * Makes sample payloads that come out the same for the same arguments, so tests can rely on their
 * content. Text also feeds Gzip, while Random and Elf stand alone. Each returns a vector of its
 * own, which Place then copies over part of an image.
 */
#include "PayloadKinds.h"

#include <zlib.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace PayloadKinds {

std::vector<std::uint8_t> Text(std::size_t size)
{
    // Whole lines are added until the size is reached, then the surplus is cut and the last byte
    // becomes a line feed: Text(10) gives "channel 0" and a line feed. The size must be at least
    // 1, as back() needs a character.
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "channel " + std::to_string(line) + " frequency " + std::to_string(10714 + line * 7) + " symbol rate 27500\n";
    text.resize(size);
    text.back() = '\n';
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Gzip(std::size_t textSize)
{
    std::vector<std::uint8_t> text = Text(textSize);
    z_stream stream{};
    // 15 asks for the largest window, 32 KiB, and adding 16 makes zlib write a gzip header and
    // trailer instead of its own.
    constexpr int GzipWindowBits = 15 + 16;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(text.size())) + 64);
    stream.next_in = text.data();
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The buffer is sized from deflateBound so that a single call can finish the stream; any
    // result but Z_STREAM_END means the output is incomplete. The compressor is released before
    // that check, so the throw does not leak it.
    const int result = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    out.resize(stream.total_out);
    return out;
}

std::vector<std::uint8_t> Random(std::size_t size, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    // The standard fixes the sequence of mt19937, so a seed gives the same bytes with any library;
    // the top 8 bits of each 32-bit number are used.
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(generator() >> 24);
    return bytes;
}

std::vector<std::uint8_t> Elf()
{
    std::vector<std::uint8_t> bytes = {
        0x7F, 'E', 'L', 'F', 1 /* 32-bit */, 2 /* big-endian */, 1 /* version */, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x02, // e_type: executable
        0x00, 0x08, // e_machine: MIPS
        0x00, 0x00, 0x00, 0x01, // e_version
        0x80, 0x00, 0x10, 0x00, // e_entry
        0x00, 0x00, 0x00, 0x00, // e_phoff
        0x00, 0x00, 0x00, 0x00, // e_shoff
        0x00, 0x00, 0x10, 0x00, // e_flags
        0x00, 0x34,             // e_ehsize
        0x00, 0x20, 0x00, 0x00, // e_phentsize, e_phnum
        0x00, 0x28, 0x00, 0x00, // e_shentsize, e_shnum
        0x00, 0x00,             // e_shstrndx
    };
    // A few MIPS instructions: lui, addiu, jr ra, nop, then a marker that ends in 0x5A.
    const std::vector<std::uint8_t> code = {0x3C, 0x1C, 0x80, 0x01, 0x27, 0x9C, 0x12, 0x34,
                                            0x03, 0xE0, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x12, 0x5A};
    // The header is 52 bytes, as e_ehsize 0x34 says, so the code starts at offset 52 and the whole
    // payload is 70 bytes.
    bytes.insert(bytes.end(), code.begin(), code.end());
    return bytes;
}

void Place(std::vector<std::uint8_t>& image, std::size_t at, const std::vector<std::uint8_t>& bytes)
{
    // Growing fills any gap before the payload with zeros; bytes outside the copied range stay as
    // they were.
    if (image.size() < at + bytes.size())
        image.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace PayloadKinds
