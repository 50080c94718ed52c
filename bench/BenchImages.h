#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Images for the benchmarks, written once to a temporary file.
namespace BenchImages {

// 2 MiB of 16 blocks of 128 KiB, named block0..block15; the first carries the signature.
std::vector<std::uint8_t> SixteenBlocks();
// 2 MiB with a chain of 64 blocks of 31 KiB inside the walk's bound, named block0..block63.
std::vector<std::uint8_t> SixtyFourBlocks();
// 2 MiB of 64-byte blocks: 31,744 headers inside the walk's bound.
std::vector<std::uint8_t> SmallBlocks();
// 2 MiB of the bytes 00 00 00 04: every header steps by 4, 507,900 headers.
std::vector<std::uint8_t> DensestChain();
// The densest chain behind a first header that carries the signature and spans 64 bytes.
std::vector<std::uint8_t> DensestRecognised();

// The worst case: 2,031,575 headers from 2 MiB. All bytes are 0xFF but the first header's
// span, which jumps to the last position inside the bound, and the signature; from there
// every header spans 0xFFFFFFFF, one byte back; all but the 15 highest share one name of
// sixteen 0xFF bytes.
std::vector<std::uint8_t> WorstCase();
// The check value search at its dearest: 31,744 adjacent 64-byte blocks (Adjacent), or a
// first header that jumps to the top of the bound and headers from there 16 bytes apart,
// each spanning 0xFFFFFFF0, 16 bytes back (Dense, 126,975 headers); each BlockLength
// reaches the end of the file and bytes 12-15 hold a value of no scheme, so every scheme
// over "BlockLength bytes from byte 16" sums about 1 MiB per block.
std::vector<std::uint8_t> CheckValueAdjacent();
std::vector<std::uint8_t> CheckValueDense();
// 70 KiB of line feeds holding about 800 distinct payloads, on which libmagic's text rules
// are at their slowest: the first header carries the signature and spans 0x1000; bytes
// 0xCEC to 0x103F are 0xFF, so from 0x1000 every header spans 0xFFFFFFFF, one byte back.
std::vector<std::uint8_t> WhitespaceSteps();
// 16 blocks of 128 KiB holding payloads of the kinds firmware carries: an ELF executable,
// gzip, random (as compressed or encrypted data), text, zero and 0xFF filler, each followed
// by padding; the first block carries the signature.
std::vector<std::uint8_t> SixteenKinds();

// The walk's 2 MiB in 248 blocks of 8 KiB, each payload a bzip2 stream of 64 MiB of zeros
// (about 8,000 times its block) then 0xFF: 248 distinct streams whose ends are looked for
// until the work bound stops each, and which --unpack decodes up to --max-bytes.
std::vector<std::uint8_t> Bombs();
// One block over the whole 2 MiB whose payload is xz streams of 64 MiB of zeros back to
// back: 14 GiB unpacked, 7,000 times its size.
std::vector<std::uint8_t> XzBomb();

// Writes the bytes to a file under the temporary directory and returns its name.
std::string WriteTemporary(const std::string& name, const std::vector<std::uint8_t>& bytes);

} // namespace BenchImages
