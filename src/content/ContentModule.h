#pragma once

#include "ContentType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// libcrypto and libmagic cost every program that links them milliseconds of start-up (the
// dynamic loader relocating libcrypto alone takes about 4 ms, more than `info` needs for a
// whole image), so they live in the module quarnet-content.so, loaded only when a digest
// or a type is first asked for.

// A hash computed inside the module.
class DigestEngine {
public:
    virtual ~DigestEngine() = default;
    virtual void Update(const void* data, std::size_t size) = 0;
    // Completes the hash into digest (32 bytes) and starts a new one.
    virtual void Finish(std::uint8_t* digest) = 0;
};

// libmagic with the system's magic database, inside the module.
class SniffEngine {
public:
    virtual ~SniffEngine() = default;
    // None when libmagic fails on these bytes.
    virtual std::optional<ContentType> Sniff(const std::uint8_t* bytes, std::size_t count) = 0;
};

// What the module makes. A maker that fails returns null and says why in error.
struct ContentModule {
    std::unique_ptr<DigestEngine> (*NewSha256)(std::string& error);
    std::unique_ptr<SniffEngine> (*NewSniffer)(std::string& error);
};

// The module's one entry point, "QuarnetContentModule".
using ContentModuleEntry = const ContentModule* (*)();
inline constexpr const char* ContentModuleEntryName = "QuarnetContentModule";

// The module installed beside the running program, loaded on first use. Raises EModuleError.
const ContentModule& LoadedContentModule();
