#include "analysis/Sha256.h"

#include "text/ShownBytes.h"

namespace quarnet {

Sha256::Sha256()
{
    sha256_init(&context_);
}

void Sha256::Update(const void* data, std::size_t size)
{
    if (size > 0) // data may be null then
        sha256_update(&context_, size, static_cast<const std::uint8_t*>(data));
}

Sha256::Digest Sha256::Finish()
{
    Digest digest{};
    sha256_digest(&context_, digest.size(), digest.data()); // also starts the next hash
    return digest;
}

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
