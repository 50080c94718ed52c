#include "Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace {

// Fetched once: looking the algorithm up costs more than hashing a small block.
const EVP_MD* Algorithm()
{
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm;
}

void Check(int result)
{
    if (result != 1)
        throw std::runtime_error("SHA-256 failed in libcrypto");
}

} // namespace

void Sha256::FreeContext::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : context_(EVP_MD_CTX_new())
{
    if (!context_ || Algorithm() == nullptr)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
    Start();
}

void Sha256::Start()
{
    Check(EVP_DigestInit_ex2(context_.get(), Algorithm(), nullptr));
}

void Sha256::Update(const void* data, std::size_t size)
{
    if (size > 0) // data may be null then
        Check(EVP_DigestUpdate(context_.get(), data, size));
}

Sha256::Digest Sha256::Finish()
{
    Digest digest{};
    Check(EVP_DigestFinal_ex(context_.get(), digest.data(), nullptr));
    Start();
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
