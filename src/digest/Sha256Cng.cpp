/*
 * Implements Sha256 on Windows through CNG, with one hash object per Sha256 and one provider
 * shared by them all. The reusable flag lets Finish complete a digest and leave the object ready
 * for the next Update.
 */
#include "digest/Sha256.h"

#include "platform/error/PlatformError.h"

#include <algorithm>
#include <windows.h>
#include <bcrypt.h>

namespace quarnet {

namespace {

// The algorithm provider, opened once: BCRYPT_HASH_REUSABLE_FLAG lets one hash object serve
// hash after hash, as Finish promises.
BCRYPT_ALG_HANDLE Provider()
{
    // If opening throws, the static stays uninitialised and the next call tries again.
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_HASH_REUSABLE_FLAG)))
            throw EPlatformError("Cannot start the system's SHA-256 (BCryptOpenAlgorithmProvider)");
        return opened;
    }();
    return provider;
}

} // namespace

struct Sha256::State {
    BCRYPT_HASH_HANDLE Hash = nullptr;
    ~State()
    {
        // Null when creating the hash failed: the constructor's throw still destroys state_.
        if (Hash != nullptr)
            ::BCryptDestroyHash(Hash);
    }
};

Sha256::Sha256()
    : state_(std::make_unique<State>())
{
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(Provider(), &state_->Hash, nullptr, 0, nullptr, 0, BCRYPT_HASH_REUSABLE_FLAG)))
        throw EPlatformError("Cannot start the system's SHA-256 (BCryptCreateHash)");
}

Sha256::~Sha256() = default;
// A moved-from object has no state, so it can only be destroyed or assigned to.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(const void* data, std::size_t size)
{
    auto* at = static_cast<PUCHAR>(const_cast<void*>(data)); // CNG does not write its input
    while (size > 0) {
        // CNG takes a 32-bit length, so the input goes in pieces of at most 1 GiB: 2.5 GiB makes
        // three calls.
        const auto piece = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
        ::BCryptHashData(state_->Hash, at, piece, 0);
        at += piece;
        size -= piece;
    }
}

Sha256::Digest Sha256::Finish()
{
    Digest digest{};
    ::BCryptFinishHash(state_->Hash, digest.data(), static_cast<ULONG>(digest.size()), 0); // reusable: starts the next
    return digest;
}

} // namespace quarnet
