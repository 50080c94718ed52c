#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;

// SHA-256 over bytes fed in any number of pieces, computed by OpenSSL's libcrypto (which
// uses the CPU's SHA instructions where there are some).
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // Raises std::runtime_error when libcrypto cannot start a hash.
    Sha256();

    void Update(const void* data, std::size_t size);
    // Completes the hash and starts a new one, so the object can serve many in turn.
    Digest Finish();

    // 64 lower-case hexadecimal digits.
    static std::string Hex(const Digest& digest);

private:
    struct FreeContext {
        void operator()(evp_md_ctx_st* context) const;
    };

    void Start();

    std::unique_ptr<evp_md_ctx_st, FreeContext> context_;
};
