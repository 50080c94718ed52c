#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Payloads of each format that src/formats knows, made in code (by the formats' own
// libraries, or laid out byte by byte from the formats' documented layouts), and by the
// Debian tools when they are installed.
namespace FormatSamples {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
    std::string Name;
    std::string Format; // as FindFormatEnd names it
    Bytes Data;         // the whole of the format's data: its end is Data.size()
};

// Made by the libraries and by hand; every format, both byte orders where there are two.
std::vector<Sample> Made();
// Made by gzip, xz, bzip2, zstd, mksquashfs, mkfs.jffs2 and mkfs.cramfs, those present.
std::vector<Sample> FromTools(std::vector<std::string>& missing);

// `data` compressed by the system's own tools, those present: gzip -9n, xz,
// xz --format=lzma, bzip2 and zstd (Name is the command).
std::vector<Sample> CompressedByTools(const Bytes& data, std::vector<std::string>& missing);

// Text whose last bytes are `last`, repeated `count` times.
Bytes TextEndingIn(std::size_t size, std::uint8_t last, std::size_t count);
// bytes followed by count bytes of value (padding after a stream, say).
inline Bytes With(Bytes bytes, std::size_t count, std::uint8_t value)
{
    bytes.insert(bytes.end(), count, value);
    return bytes;
}

Bytes Gzip(const Bytes& data);
Bytes Xz(const Bytes& data);
Bytes LzmaAlone(const Bytes& data);
Bytes Bzip2(const Bytes& data);
Bytes Zstd(const Bytes& data);

// zstd with the content checksum, as the zstd tool writes it by default.
Bytes ZstdChecked(const Bytes& data);

// A stream of each compressed format, damaged as real payloads are: its trailing check
// value changed (where the format has one), a byte flipped early and one late, and cut off
// halfway. The data is text and bytes of every value, over 200 KB.
struct Damaged {
    std::string Format;
    std::string Damage; // "trailer", "early", "late", "cut short"
    Bytes Data;
    std::uint64_t At = 0; // the first byte damaged (the cut: the new size)
    bool CutShort() const { return Damage == "cut short"; }
};
std::vector<Damaged> DamagedStreams();

// The first 8 bytes of a JFFS2 node header and their CRC by the bitwise definition
// (reflected polynomial 0xEDB88320, started from 0, not inverted at the end).
std::uint32_t BitwiseJffs2Crc(const std::uint8_t* bytes, std::size_t size);

} // namespace FormatSamples
