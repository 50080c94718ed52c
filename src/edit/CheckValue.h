#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// The check values that header bytes 12-15 may hold. The format does not say; these are
// the schemes Quarnet tries, each a CRC over one stretch of the block, stored in one byte
// order.
enum class CheckCrc {
    Zlib,  // CRC-32 as zlib computes it
    Mpeg2, // CRC-32/MPEG-2: poly 0x04C11DB7, not reflected, init 0xFFFFFFFF, no final XOR
};
enum class CheckCover {
    Payload,      // from byte 64 of the block to its step
    FromName,     // from byte 16 on, for BlockLength bytes
    WholeExtract, // the block's step from byte 0, bytes 12-15 taken as zero
};
enum class CheckOrder { BigEndian, LittleEndian };

struct CheckScheme {
    CheckCrc Crc = CheckCrc::Zlib;
    CheckCover Cover = CheckCover::Payload;
    CheckOrder Order = CheckOrder::BigEndian;
    bool operator==(const CheckScheme&) const = default;
};

// Every scheme, in the order recognition prefers them.
std::vector<CheckScheme> AllCheckSchemes();
// "crc32 payload big-endian": the manifest's spelling, which SchemeFromId reads back.
std::string SchemeId(CheckScheme scheme);
std::optional<CheckScheme> SchemeFromId(std::string_view id);
// For people: "CRC-32 (zlib) of the payload, stored big-endian".
std::string SchemeText(CheckScheme scheme);

// The stretch of a block a check value covers.
struct CheckedBlock {
    std::uint32_t Pos = 0;
    std::uint32_t Step = 0;   // to the next header
    std::uint32_t Length = 0; // BlockLength
};

// A block as the check values see it, from a header a walk read (BlockHeader) or a block of
// an edit chain (EditBlock): the one place one is made.
template <typename Block>
CheckedBlock CheckedOf(const Block& block)
{
    return {block.Pos, block.Step(), block.Length};
}
template <typename Block>
std::vector<CheckedBlock> CheckedBlocks(const std::vector<Block>& blocks)
{
    std::vector<CheckedBlock> checked;
    checked.reserve(blocks.size());
    for (const Block& block : blocks)
        checked.push_back(CheckedOf(block));
    return checked;
}

std::uint32_t Crc32Mpeg2(std::uint32_t crc, std::span<const std::uint8_t> bytes);

// The bytes of CRC the check values of one image may cost: enough to try every scheme on a
// sample and to check every block of a real image (whose stretches add up to about its
// size), and a bound on a hostile chain whose stretches overlap (31,744 of about 1 MiB each
// in 2 MiB). Past it, a block is not checked. The budget is CheckBudgetBase bytes plus
// CheckBudgetPerImageByte for each byte of the image.
inline constexpr std::uint64_t CheckBudgetBase = 64ull << 20;
inline constexpr std::uint64_t CheckBudgetPerImageByte = 8;
class CheckBudget {
public:
    explicit CheckBudget(std::uint64_t imageSize);
    // Takes count bytes; false, taking none, when fewer are left.
    bool Take(std::uint64_t count);
    std::uint64_t Total() const { return total_; }

private:
    std::uint64_t total_;
    std::uint64_t left_;
};

// The value the scheme gives the block in image (the whole file); none when the stretch
// runs past the end of image or the block's header does not fit in its step.
std::optional<std::uint32_t> ComputeCheckValue(std::span<const std::uint8_t> image, const CheckedBlock& block,
                                               CheckScheme scheme);
// As ComputeCheckValue, the stretch's bytes taken from budget first: none also when the
// budget has too few left (then *overBudget is set).
std::optional<std::uint32_t> ComputeCheckValue(std::span<const std::uint8_t> image, const CheckedBlock& block,
                                               CheckScheme scheme, CheckBudget& budget, bool* overBudget);
// Bytes 12-15 as the scheme's byte order reads them. The header lies inside image.
std::uint32_t StoredCheckValue(std::span<const std::uint8_t> image, std::uint32_t pos, CheckScheme scheme);
void StoreCheckValue(std::span<std::uint8_t> image, std::uint32_t pos, CheckScheme scheme, std::uint32_t value);
bool CheckValueMatches(std::span<const std::uint8_t> image, const CheckedBlock& block, CheckScheme scheme);

// Which scheme the blocks' bytes 12-15 follow. Only the blocks whose bytes 12-15 are not
// all zero count (the valued blocks; a header past the end of image is none). A scheme is
// decided on a sample of at most CheckSampleSize valued blocks spread over the chain, a
// scheme given up as soon as it can no longer win there: it is recognised when it matches
// at least two of them and more than half of them (an intact image: all of them), so that
// one damaged block among three or more is reported as such rather than hiding the scheme;
// the one matching most wins, the first of AllCheckSchemes on a tie. Every block is then
// checked under it, within the image's CheckBudget, and the rule must hold for the blocks
// checked. Matches tells every block, valued or not; a valued block past the budget is
// NotChecked (and does not match).
inline constexpr std::size_t CheckSampleSize = 16;
struct CheckRecognition {
    std::optional<CheckScheme> Scheme;
    std::vector<bool> Matches;    // per block, under Scheme; all false without one
    std::vector<bool> NotChecked; // per block: valued, but past the budget
    // Per block, the value Scheme gives it, as computed for Matches: none past the end of
    // the image, past the budget, or without a scheme.
    std::vector<std::optional<std::uint32_t>> Values;
    std::size_t NotCheckedCount = 0;
    std::uint64_t Budget = 0;     // the bytes the image's CheckBudget held
};
CheckRecognition RecogniseCheckValue(std::span<const std::uint8_t> image, const std::vector<CheckedBlock>& blocks);

} // namespace quarnet
