#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Payloads of known kinds, made in code, to put inside blocks.
namespace PayloadKinds {

// A gzip stream (zlib, best compression) of some repetitive text of about `textSize` bytes.
std::vector<std::uint8_t> Gzip(std::size_t textSize);
// Bytes from a fixed-seed generator: entropy close to 8 bits per byte.
std::vector<std::uint8_t> Random(std::size_t size, std::uint32_t seed = 1);
// A 32-bit big-endian MIPS executable's ELF header with a little code after it, ending in a
// non-zero byte.
std::vector<std::uint8_t> Elf();
// Lines of plain ASCII text.
std::vector<std::uint8_t> Text(std::size_t size);

// Copies bytes into image at `at`, growing it when needed.
void Place(std::vector<std::uint8_t>& image, std::size_t at, const std::vector<std::uint8_t>& bytes);

} // namespace PayloadKinds
