#pragma once

#include "platform/error/PlatformError.h"

#include "diff/DiffSide.h"
#include "image/WorkProgress.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace quarnet {

// The most extract bytes one diff hashes unless --max-hashed says otherwise: a few seconds
// of SHA-256, more than any real pair of images needs. A hostile chain of overlapping
// blocks can ask for terabytes from a 2 MiB file.
inline constexpr std::uint64_t DefaultMaxHashedBytes = std::uint64_t{1} << 30;

// The blocks of one image and the bytes of their extracts.
struct ExtractTally {
    std::uint64_t Blocks = 0;
    std::uint64_t Bytes = 0;
};

// What a diff will hash. When both files hold the same bytes, B's extracts are A's (the
// same chain over the same bytes): each distinct range is hashed once, for A, as long as B
// still holds A's bytes when they are hashed.
struct DiffHashing {
    bool SameBytes = false;
    ExtractTally A;
    ExtractTally B;

    std::uint64_t Total() const { return A.Bytes + (SameBytes ? 0 : B.Bytes); }
};

// Walks both images, keeping nothing per block, so that a diff too large to run is refused
// before it lists anything.
DiffHashing PlanDiffHashing(const std::string& fileA, const std::string& fileB);

// The message refusing a diff that would hash more than maxBytes; none when it may run.
std::optional<std::string> RefuseToHash(const DiffHashing& plan, std::uint64_t maxBytes);

// Hashing stopped at its limit; what() is the whole message.
class EHashLimit : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// Hashes the extracts of both sides, reading each file once more. Planned as the same
// bytes over the same chain, B's digests are A's only when every byte hashed for A was
// read the same from B at the time; otherwise B is hashed itself. Every byte hashed counts
// against maxBytes as it is: raises EHashLimit before the first byte past it, whatever
// the plan said, as either file may have changed since. Tells progress the bytes hashed.
void DigestExtracts(DiffSide& a, DiffSide& b, const DiffHashing& plan, std::uint64_t maxBytes,
                    WorkProgress& progress = NoProgress());

// Whether the two files hold the same bytes: the same file under two names, or equal
// contents, compared a piece at a time up to the first difference.
bool SameBytes(const std::string& a, const std::string& b);

} // namespace quarnet
