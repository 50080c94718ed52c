/*
 * Builds images as byte vectors that hold a chain of headers, with numbers in big-endian order. A
 * header has a length at byte 4, the step to the next header at 8, a check value at 12 and 16-byte
 * texts from 16, 32 and 48. Several builders start from EvenBlocks or DensestChain and overwrite
 * parts of it, so the order of their writes matters. WriteTemporary puts a finished image on disk.
 */
#include "BenchImages.h"

#include "PayloadKinds.h"

#include <bzlib.h>
#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace BenchImages {

namespace {

constexpr std::size_t ImageSize = 0x200000;

void PutBE32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text)
{
    std::memcpy(bytes.data() + at, text.data(), std::min<std::size_t>(text.size(), 16));
}

// The span must not be 0, or the loop would never end, and the last header needs 64 bytes before
// the end of the image.
std::vector<std::uint8_t> EvenBlocks(std::uint32_t span)
{
    std::vector<std::uint8_t> bytes(ImageSize, 0);
    for (std::uint32_t pos = 0, n = 0; pos < ImageSize; pos += span, ++n) {
        PutBE32(bytes, pos + 4, span);
        PutBE32(bytes, pos + 8, span);
        PutText(bytes, pos + 16, "block" + std::to_string(n));
        PutText(bytes, pos + 32, pos == 0 ? "SMT" : "2026-12-15");
        PutText(bytes, pos + 48, "v" + std::to_string(n));
    }
    return bytes;
}

// A value of no scheme in bytes 12-15 of the header at pos, and a BlockLength reaching the
// end of the file.
void PutLongCheckStretch(std::vector<std::uint8_t>& bytes, std::uint32_t pos, std::uint32_t& value)
{
    // Wraps modulo 2^32 and stays in the caller's variable, so the value changes from header to
    // header; the low bit set below keeps it from being 0.
    value = value * 1664525U + 1013904223U;
    PutBE32(bytes, pos + 4, static_cast<std::uint32_t>(ImageSize) - pos - 16);
    PutBE32(bytes, pos + 12, value | 1);
}

} // namespace

std::vector<std::uint8_t> SixteenBlocks() { return EvenBlocks(0x20000); }

// 64 spans of 0x7C00 fill the walk's bound of 0x1F0000 exactly.
std::vector<std::uint8_t> SixtyFourBlocks() { return EvenBlocks(0x7C00); }

std::vector<std::uint8_t> SmallBlocks() { return EvenBlocks(64); }

std::vector<std::uint8_t> DensestChain()
{
    std::vector<std::uint8_t> bytes(ImageSize, 0);
    for (std::size_t pos = 0; pos < ImageSize; pos += 4)
        PutBE32(bytes, pos, 4);
    return bytes;
}

std::vector<std::uint8_t> DensestRecognised()
{
    std::vector<std::uint8_t> bytes = DensestChain();
    // Clears the fours out of the first header; the chain meets them again at 64.
    std::memset(bytes.data(), 0, 64);
    PutBE32(bytes, 4, 64);
    PutBE32(bytes, 8, 64);
    PutText(bytes, 16, "boot");
    PutText(bytes, 32, "SMT");
    return bytes;
}

std::vector<std::uint8_t> WorstCase()
{
    std::vector<std::uint8_t> bytes(ImageSize, 0xFF);
    // Adding 0xFFFFFFFF wraps to one less, until position 26 takes its step from bytes 34 to 37,
    // the T and three 0xFF, and leaps forward: 2,031,574 headers from 2,031,599 down to 26, plus
    // the first.
    PutBE32(bytes, 8, 0x1F0000 - 17);
    std::memcpy(bytes.data() + 32, "SMT", 3);
    return bytes;
}

std::vector<std::uint8_t> CheckValueAdjacent()
{
    std::vector<std::uint8_t> bytes = EvenBlocks(64);
    std::uint32_t value = 0x9E3779B9U;
    for (std::uint32_t pos = 0; pos < ImageSize; pos += 64)
        PutLongCheckStretch(bytes, pos, value);
    return bytes;
}

std::vector<std::uint8_t> CheckValueDense()
{
    constexpr std::uint32_t Top = 0x1F0000 - 32; // the last 16-byte position below the bound
    std::vector<std::uint8_t> bytes(ImageSize, 0);
    std::uint32_t value = 0x9E3779B9U;
    // Positions 16 to Top give 126,974 headers. The writes touch bytes 4 to 15 of each 16, so the
    // signature at 32 overwrites none of them.
    for (std::uint32_t pos = 16; pos <= Top; pos += 16) {
        PutBE32(bytes, pos + 8, 0xFFFFFFF0U);
        PutLongCheckStretch(bytes, pos, value);
    }
    PutBE32(bytes, 4, Top);
    PutBE32(bytes, 8, Top);
    std::memcpy(bytes.data() + 32, "SMT", 3);
    return bytes;
}

std::vector<std::uint8_t> WhitespaceSteps()
{
    std::vector<std::uint8_t> bytes(70 * 1024, '\n');
    // The header at 0x1000 and the 796 below it step back; the one at 0xCE3 starts its step with a
    // line feed, reads 0x0AFFFFFF and leaves the image.
    std::fill(bytes.begin() + 0xCEC, bytes.begin() + 0x1040, 0xFF);
    PutBE32(bytes, 8, 0x1000);
    std::memcpy(bytes.data() + 32, "SMT", 3);
    return bytes;
}

std::vector<std::uint8_t> SixteenKinds()
{
    constexpr std::uint32_t Span = 0x20000;
    std::vector<std::uint8_t> bytes = EvenBlocks(Span);
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> blocks = {
        {"bootloader", PayloadKinds::Elf()},          {"kernel", PayloadKinds::Gzip(600000)},
        {"rootfs", PayloadKinds::Random(Span - 64, 1)}, {"rootfs2", PayloadKinds::Random(Span - 64, 2)},
        {"config", PayloadKinds::Text(9000)},         {"defaultdb", PayloadKinds::Gzip(200000)},
        {"userdb", {}},                               {"logo", PayloadKinds::Random(12000, 3)},
        {"nvram", PayloadKinds::Text(2000)},          {"spare", {}},
        {"app", PayloadKinds::Random(90000, 4)},      {"fonts", PayloadKinds::Gzip(900000)},
        {"strings", PayloadKinds::Text(60000)},       {"key", PayloadKinds::Random(256, 5)},
        {"empty", {}},                                {"reserved", {}},
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t pos = i * Span;
        // PutText leaves the rest of a field as it was: without clearing, key over block13 would
        // read keyck13.
        PutText(bytes, pos + 16, std::string(16, '\0'));
        PutText(bytes, pos + 16, blocks[i].first);
        const bool zeroPadded = i % 3 == 2;
        // Filler goes in first, so an empty payload leaves pure filler. A payload may have at most
        // Span - 64 = 131,008 bytes, or the copy would run into the next header.
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 64), bytes.begin() + static_cast<std::ptrdiff_t>(pos + Span),
                  zeroPadded ? 0x00 : 0xFF);
        std::copy(blocks[i].second.begin(), blocks[i].second.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos + 64));
    }
    return bytes;
}

std::vector<std::uint8_t> Bombs()
{
    constexpr std::uint32_t Span = 0x2000;
    const std::vector<char> zeros(64u << 20, 0);
    std::vector<char> stream(4096);
    auto size = static_cast<unsigned>(stream.size());
    // The call takes size as the room in stream and sets it to the compressed length; 4,096 bytes
    // fit the 8,128 after each header.
    if (BZ2_bzBuffToBuffCompress(stream.data(), &size, const_cast<char*>(zeros.data()), static_cast<unsigned>(zeros.size()),
                                 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2");
    std::vector<std::uint8_t> bytes = EvenBlocks(Span);
    for (std::size_t pos = 0; pos < ImageSize; pos += Span) {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pos + 64), bytes.begin() + static_cast<std::ptrdiff_t>(pos + Span), 0xFF);
        std::copy_n(stream.begin(), size, bytes.begin() + static_cast<std::ptrdiff_t>(pos + 64));
    }
    return bytes;
}

std::vector<std::uint8_t> XzBomb()
{
    const std::vector<std::uint8_t> zeros(64u << 20, 0);
    std::vector<std::uint8_t> stream(64 * 1024);
    // The encoder writes from this offset and moves it past the stream, so it has to start at 0.
    std::size_t size = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, zeros.data(), zeros.size(), stream.data(), &size,
                                stream.size()) != LZMA_OK)
        throw std::runtime_error("xz");
    std::vector<std::uint8_t> bytes = EvenBlocks(ImageSize);
    std::fill(bytes.begin() + 64, bytes.end(), 0xFF);
    // Only whole streams are laid down; a remainder too short for another keeps its 0xFF.
    for (std::size_t at = 64; at + size <= bytes.size(); at += size)
        std::copy_n(stream.begin(), size, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

std::string WriteTemporary(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / ("quarnet-bench-" + name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, because writing to a failed stream leaves it failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

} // namespace BenchImages
