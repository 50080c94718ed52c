#pragma once

#include "platform/error/PlatformError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct magic_set;

namespace quarnet {

// What libmagic makes of some bytes: a MIME type such as "application/gzip", and its
// human-readable description, whose wording varies between versions of the magic database.
struct ContentType {
    std::string Mime;
    std::string Description;

    bool operator==(const ContentType&) const = default;
};

// Raised when the magic database cannot be loaded.
class EMagicDatabaseError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// Tells the type of bytes in memory with libmagic and the magic database that file(1)
// would use: MAGIC, ~/.magic and the system's, so that users who add their own rules see
// them count here too. Only the bytes are examined: no file is opened, nothing is
// decompressed.
class ContentSniffer {
public:
    // The one sniffer of the process; its database is loaded on first use.
    // Raises EMagicDatabaseError.
    static ContentSniffer& Shared();
    // False in a build without libmagic (the Windows build): there no payload has a type,
    // and the programs say so once rather than show a type for some payloads only.
    static bool HasTypeDatabase();

    ContentSniffer();
    ~ContentSniffer();
    ContentSniffer(const ContentSniffer&) = delete;
    ContentSniffer& operator=(const ContentSniffer&) = delete;

    // None when libmagic fails on these bytes.
    std::optional<ContentType> Sniff(const std::uint8_t* bytes, std::size_t count);

private:
    bool Ask(int flags, const std::uint8_t* bytes, std::size_t count, std::string& answer);

    ::magic_set* magic_ = nullptr;
};

} // namespace quarnet
