/*
 * Hashes a message of any number of pieces with nettle: the constructor readies the context, each
 * Update feeds it, and Finish takes out the digest.
 */
#include "digest/Sha256.h"

#include <nettle/sha2.h>

namespace quarnet {

struct Sha256::State {
    sha256_ctx Context;
};

Sha256::Sha256()
    : state_(std::make_unique<State>())
{
    sha256_init(&state_->Context);
}

Sha256::~Sha256() = default;
// An object moved from holds no state, so assign to it before using it again.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(const void* data, std::size_t size)
{
    if (size > 0) // data may be null then
        sha256_update(&state_->Context, size, static_cast<const std::uint8_t*>(data));
}

Sha256::Digest Sha256::Finish()
{
    Digest digest{};
    sha256_digest(&state_->Context, digest.size(), digest.data()); // also starts the next hash
    return digest;
}

} // namespace quarnet
