#pragma once

#include "FileStream.h"
#include "Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The size and SHA-256 of an extract.
struct ExtractSummary {
    std::uint64_t Size = 0;
    Sha256::Digest Digest{};

    bool operator==(const ExtractSummary&) const = default;
};

// Reads the bytes that ExtractBlock would write for a header, without writing a file:
// span bytes of the image file from pos on, or fewer when the file ends sooner. The file
// is opened once, as ExtractBlock opens it, and read through a window, so a chain of
// blocks costs about one read of the file.
class ExtractReader {
public:
    // Raises EFOpenError.
    explicit ExtractReader(const std::string& imageFileName);

    // Raises EReadError.
    ExtractSummary Summarise(std::uint32_t pos, std::uint32_t span);

private:
    // Fills the window from at on; false when the file holds nothing there.
    bool FillWindowAt(std::uint64_t at);

    FileStream stream_;
    Sha256 hash_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowBytes_ = 0;
    std::optional<std::uint64_t> fileEnd_; // known once a read came up short
};
