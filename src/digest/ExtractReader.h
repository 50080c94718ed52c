#pragma once

#include "platform/stream/FileStream.h"
#include "digest/Sha256.h"
#include "image/ImageLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// What one read of an extract tells: its size and SHA-256, and the same of its payload, the
// bytes after the 64-byte header. Two extracts with the same payload differ, if at all, in
// their headers.
struct ExtractSummary {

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
//
// With a twin file, each window read from the image is compared with the same bytes of the
// twin, read then: while TwinHoldsTheSame(), every digest is also that of the twin's bytes.
class ExtractReader {
public:
    // Told the size of each piece before it is hashed; may raise to stop the hashing.
    using BeforeHash = std::function<void(std::size_t)>;

    // Raises EFOpenError.
    explicit ExtractReader(const std::string& imageFileName, BeforeHash beforeHash = {});
    ExtractReader(const std::string& imageFileName, const std::string& twinFileName, BeforeHash beforeHash = {});

    // Whether every byte read so far was the same in the twin (also when the twin is the
    // image itself, under another name or the same). False without a twin.
    bool TwinHoldsTheSame() const { return twinSame_; }

    // Raises EReadError.
    ExtractSummary Summarise(std::uint32_t pos, std::uint32_t span);

private:
    // Fills the window from at on; false when the file holds nothing there.
    bool FillWindowAt(std::uint64_t at);
    void Take(ExtractSummary& summary, const std::uint8_t* bytes, std::size_t size);

    FileStream stream_;
    BeforeHash beforeHash_;
    std::optional<FileStream> twin_; // none when there is none or it is the image itself
    bool twinSame_ = false;
    std::vector<std::uint8_t> twinWindow_;
    Sha256 hash_;
    Sha256 payloadHash_;
    Sha256::Digest emptyDigest_{};
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowBytes_ = 0;
    std::optional<std::uint64_t> fileEnd_; // known once a read came up short
};

} // namespace quarnet
