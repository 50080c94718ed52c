#pragma once

#include "ContentType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

class SniffEngine;

// Raised when the system's magic database cannot be loaded.
class EMagicDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tells the type of bytes in memory with libmagic and the system's magic database, in the
// content module. Only the bytes are examined: no file is opened, nothing is decompressed.
class ContentSniffer {
public:
    // The one sniffer of the process; its database is loaded on first use.
    // Raises EMagicDatabaseError, EModuleError.
    static ContentSniffer& Shared();

    ContentSniffer();
    ~ContentSniffer();
    ContentSniffer(const ContentSniffer&) = delete;
    ContentSniffer& operator=(const ContentSniffer&) = delete;

    // None when libmagic fails on these bytes.
    std::optional<ContentType> Sniff(const std::uint8_t* bytes, std::size_t count);

private:
    std::unique_ptr<SniffEngine> engine_;
};
