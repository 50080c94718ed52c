#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quarnet {

// SHA-256 over bytes fed in any number of pieces, by Nettle, which uses the CPU's SHA
// instructions where there are some. Nettle costs a program next to nothing to load, where
// libcrypto took milliseconds of every run's start-up. On Windows the system's CNG
// (BCryptHash) computes it.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void Update(const void* data, std::size_t size);
    // Completes the hash and starts a new one, so the object can serve many in turn.
    Digest Finish();

    // 64 lower-case hexadecimal digits.
    static std::string Hex(const Digest& digest);
    // The digest of bytes held whole, in those digits.
    static std::string HexOf(std::span<const std::uint8_t> bytes);

private:
    struct State; // the library's hash state
    std::unique_ptr<State> state_;
};

} // namespace quarnet
