#include "Sha256.h"

#include "ContentModule.h"

#include <stdexcept>

Sha256::Sha256()
{
    std::string error;
    engine_ = LoadedContentModule().NewSha256(error);
    if (!engine_)
        throw std::runtime_error(error);
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(const void* data, std::size_t size)
{
    engine_->Update(data, size);
}

Sha256::Digest Sha256::Finish()
{
    Digest digest{};
    engine_->Finish(digest.data());
    return digest;
}

std::string Sha256::Hex(const Digest& digest)
{
    // Called twice per block of a diff: a plain loop costs a fifth of what fmt::join does.
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xF];
    }
    return hex;
}
