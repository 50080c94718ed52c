/*
 * Hashes with one libcrypto context that is restarted after each digest. NewSha256Engine checks
 * that the context and the algorithm exist before the engine takes the context over, so Start can
 * rely on both.
 */
#include "Sha256Engine.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <utility>

namespace {

// Fetched once: looking the algorithm up costs more than hashing a small block.
const EVP_MD* Algorithm()
{
    // A failed fetch is kept as null for the rest of the run, and NewSha256Engine reports it on
    // every call.
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm;
}

void Check(int result)
{
    // These libcrypto calls return 1 for success.
    if (result != 1)
        throw std::runtime_error("SHA-256 failed in libcrypto");
}

class Sha256Engine : public DigestEngine {
public:
    using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

    explicit Sha256Engine(Context context)
        : context_(std::move(context))
    {
        Start();
    }

    void Update(const void* data, std::size_t size) override
    {
        if (size > 0) // data may be null then
            Check(EVP_DigestUpdate(context_.get(), data, size));
    }

    void Finish(std::uint8_t* digest) override
    {
        Check(EVP_DigestFinal_ex(context_.get(), digest, nullptr));
        // A finalised context takes no more data until it is initialised again.
        Start();
    }

private:
    void Start() { Check(EVP_DigestInit_ex2(context_.get(), Algorithm(), nullptr)); }

    Context context_;
};

} // namespace

std::unique_ptr<DigestEngine> NewSha256Engine(std::string& error)
{
    Sha256Engine::Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || Algorithm() == nullptr) {
        error = "SHA-256 is not available from libcrypto";
        return nullptr;
    }
    return std::make_unique<Sha256Engine>(std::move(context));
}
