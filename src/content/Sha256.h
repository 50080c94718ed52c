#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DigestEngine;

// SHA-256 over bytes fed in any number of pieces, computed by OpenSSL's libcrypto (which
// uses the CPU's SHA instructions where there are some) in the content module.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // Raises std::runtime_error when libcrypto cannot start a hash, EModuleError when the
    // content module cannot be loaded.
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void Update(const void* data, std::size_t size);
    // Completes the hash and starts a new one, so the object can serve many in turn.
    Digest Finish();

    // 64 lower-case hexadecimal digits.
    static std::string Hex(const Digest& digest);

private:
    std::unique_ptr<DigestEngine> engine_;
};
