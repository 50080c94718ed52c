#include "digest/Sha256.h"

#include "text/ShownBytes.h"

namespace quarnet {

std::string Sha256::Hex(const Digest& digest)
{
    // Called twice per block of a diff: a plain loop costs a fifth of what fmt::join does.
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        hex += LowerHexDigits[byte >> 4];
        hex += LowerHexDigits[byte & 0xF];
    }
    return hex;
}

std::string Sha256::HexOf(std::span<const std::uint8_t> bytes)
{
    Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    return Hex(sha.Finish());
}

} // namespace quarnet
