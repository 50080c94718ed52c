#pragma once

#include "FileStream.h"
#include "Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What one read of an extract tells: its size and SHA-256, and the same of its payload, the
// bytes after the 64-byte header. Two extracts with the same payload differ, if at all, in
// their headers.
struct ExtractSummary {
    static constexpr std::size_t HeaderSize = 64;

    std::uint64_t Size = 0;
    Sha256::Digest Digest{};
    std::uint64_t PayloadSize = 0;
    Sha256::Digest PayloadDigest{};

    bool SamePayload(const ExtractSummary& other) const
    {
        return PayloadSize == other.PayloadSize && PayloadDigest == other.PayloadDigest;
    }
    bool operator==(const ExtractSummary&) const = default;
};

// Reads the bytes that ExtractBlock would write for a header, without writing a file:
// span bytes of the image file from pos on, or fewer when the file ends sooner. The file
// is opened once, as ExtractBlock opens it, and read through a window, so a chain of
// blocks costs about one read of the file. Each byte is read once for both digests.
class ExtractReader {
public:
    // Raises EFOpenError.
    explicit ExtractReader(const std::string& imageFileName);

    // Raises EReadError.
    ExtractSummary Summarise(std::uint32_t pos, std::uint32_t span);

private:
    // Fills the window from at on; false when the file holds nothing there.
    bool FillWindowAt(std::uint64_t at);
    void Take(ExtractSummary& summary, const std::uint8_t* bytes, std::size_t size);

    FileStream stream_;
    Sha256 hash_;
    Sha256 payloadHash_;
    Sha256::Digest emptyDigest_{};
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowBytes_ = 0;
    std::optional<std::uint64_t> fileEnd_; // known once a read came up short
};
