/*
 * Computes the CRC a block header may hold in bytes 12-15, reads and writes that field, and works
 * out which CRC, cover and byte order a chain follows. A scheme is turned by StretchOf into a
 * range of the file, which CrcOf then feeds to a Crc; both ComputeCheckValue overloads take this
 * path, one of them charging a CheckBudget first. RecogniseCheckValue picks a scheme on a sample
 * and confirms it over the chain, with one budget shared by both passes. It relies on
 * AllCheckSchemes listing the two byte orders of a CRC and cover next to each other.
 */
#include "edit/CheckValue.h"

#include "image/ImageLayout.h"

#include <zlib.h>

#include <array>

namespace quarnet {

namespace {

// Counted from the block's start. CrcOf also splits a whole block here, so the field is left out
// of its own CRC.
constexpr std::uint32_t ValueOffset = 12;

// Slicing by 8: Mpeg2Tables[k][b] is the CRC register's change for byte b followed by k
// zero bytes, so eight bytes take one step of eight table reads (a 256 MiB image is checked
// under six schemes of this CRC).
using Mpeg2TableSet = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 holds the register after one byte, top bit first. For byte 1 the register starts as
// 0x01000000, seven shifts bring it to 0x80000000, and the eighth shifts the bit out and leaves
// 0x04C11DB7.
constexpr Mpeg2TableSet MakeMpeg2Tables()
{
    Mpeg2TableSet tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
        tables[0][i] = crc;
    }
    // Each table takes the one before through one more zero byte, so table k-1 must be complete
    // first. For k = 1, i = 1: 0xC11DB700 ^ tables[0][4] (0x130476DC) = 0xD219C1DC.
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] << 8) ^ tables[0][tables[k - 1][i] >> 24];
    }
    return tables;
}

constexpr Mpeg2TableSet Mpeg2Tables = MakeMpeg2Tables();

// A CRC fed in pieces.
class Crc {
public:
    // The start values differ because zlib inverts inside each call, so its running value is
    // already a finished CRC, while CRC-32/MPEG-2 starts from all ones and its register is the
    // result as it stands.
    explicit Crc(CheckCrc kind)
        : kind_(kind)
        , value_(kind == CheckCrc::Zlib ? static_cast<std::uint32_t>(crc32(0, nullptr, 0)) : 0xFFFFFFFFU)
    {
    }

    void Update(std::span<const std::uint8_t> bytes)
    {
        if (kind_ == CheckCrc::Mpeg2) {
            value_ = Crc32Mpeg2(value_, bytes);
            return;
        }
        // zlib takes at most UINT_MAX bytes a call.
        while (!bytes.empty()) {
            // 1 GiB fits uInt; a stretch of 2.5 GiB takes three calls, each continuing from
            // value_. An empty span leaves value_ as it was.
            const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1U << 30));
            value_ = static_cast<std::uint32_t>(crc32(value_, bytes.data(), piece));
            bytes = bytes.subspan(piece);
        }
    }

    std::uint32_t Value() const { return value_; }

private:
    CheckCrc kind_;
    std::uint32_t value_;
};

std::string_view CrcId(CheckCrc crc) { return crc == CheckCrc::Zlib ? "crc32" : "crc32-mpeg2"; }
std::string_view CoverId(CheckCover cover)
{
    switch (cover) {
    case CheckCover::Payload: return "payload";
    case CheckCover::FromName: return "from-16-for-length";
    case CheckCover::WholeExtract: return "extract";
    }
    return "";
}
std::string_view OrderId(CheckOrder order) { return order == CheckOrder::BigEndian ? "big-endian" : "little-endian"; }

} // namespace

// The byte order must stay the innermost loop: RecogniseCheckValue takes the list two at a time as
// big-endian and little-endian of one CRC and cover. The list order also settles ties.
std::vector<CheckScheme> AllCheckSchemes()
{
    std::vector<CheckScheme> schemes;
    for (const CheckCrc crc : {CheckCrc::Zlib, CheckCrc::Mpeg2})
        for (const CheckCover cover : {CheckCover::Payload, CheckCover::FromName, CheckCover::WholeExtract})
            for (const CheckOrder order : {CheckOrder::BigEndian, CheckOrder::LittleEndian})
                schemes.push_back({crc, cover, order});
    return schemes;
}

std::string SchemeId(CheckScheme scheme)
{
    return std::string(CrcId(scheme.Crc)) + " " + std::string(CoverId(scheme.Cover)) + " " +
           std::string(OrderId(scheme.Order));
}

// Compares against the spelling SchemeId builds, so the two cannot drift apart. The match is
// exact: another case or an extra space gives none.
std::optional<CheckScheme> SchemeFromId(std::string_view id)
{
    for (const CheckScheme scheme : AllCheckSchemes()) {
        if (SchemeId(scheme) == id)
            return scheme;
    }
    return std::nullopt;
}

std::string SchemeText(CheckScheme scheme)
{
    std::string text = scheme.Crc == CheckCrc::Zlib ? "CRC-32 (zlib)" : "CRC-32/MPEG-2";
    switch (scheme.Cover) {
    case CheckCover::Payload: text += " of the payload"; break;
    case CheckCover::FromName: text += " of BlockLength bytes from byte 16"; break;
    case CheckCover::WholeExtract: text += " of the block with bytes 12-15 as zero"; break;
    }
    return text + (scheme.Order == CheckOrder::BigEndian ? ", stored big-endian" : ", stored little-endian");
}

// crc is the running register, so a result can be passed back in to continue. The first four bytes
// are mixed into the register and the next four index their tables directly; the first byte has
// seven behind it and so uses t[7]. Thirteen bytes take one step of eight and five single ones.
std::uint32_t Crc32Mpeg2(std::uint32_t crc, std::span<const std::uint8_t> bytes)
{
    const auto& t = Mpeg2Tables;
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        crc ^= BigEndian32(at);
        crc = t[7][crc >> 24] ^ t[6][(crc >> 16) & 0xFF] ^ t[5][(crc >> 8) & 0xFF] ^ t[4][crc & 0xFF] ^
              t[3][at[4]] ^ t[2][at[5]] ^ t[1][at[6]] ^ t[0][at[7]];
    }
    for (; left > 0; ++at, --left)
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ *at) & 0xFF];
    return crc;
}

namespace {

// Where the scheme's stretch of the block lies in the file; none when it runs past its end.
struct Stretch {
    std::uint64_t From = 0;
    std::uint64_t Count = 0;
};

// For Pos 0x1000, Step 0x200 and Length 0x150, the payload is 0x1C0 bytes from 0x1040, FromName
// 0x150 bytes from 0x1010, and the whole block 0x200 bytes from 0x1000. The step test comes first
// because the payload count would wrap below zero on a shorter step. Sums are 64-bit, so they do
// not wrap near 4 GiB.
std::optional<Stretch> StretchOf(std::uint64_t imageSize, const CheckedBlock& block, CheckScheme scheme)
{
    if (block.Step < HeaderSize)
        return std::nullopt;
    Stretch stretch{block.Pos, block.Step};
    if (scheme.Cover == CheckCover::Payload) {
        stretch.From += HeaderSize;
        stretch.Count -= HeaderSize;
    } else if (scheme.Cover == CheckCover::FromName) {
        stretch.From += HeaderNameOffset;
        stretch.Count = block.Length;
    }
    if (stretch.From + stretch.Count > imageSize)
        return std::nullopt;
    return stretch;
}

// where must come from StretchOf for the same scheme: subspan does not check its range, and the
// split below needs the 64 bytes of header that StretchOf ensures. Four zero bytes stand in for
// the field, which spares a copy of the block.
std::uint32_t CrcOf(std::span<const std::uint8_t> image, const Stretch& where, CheckScheme scheme)
{
    Crc crc(scheme.Crc);
    const auto stretch = image.subspan(static_cast<std::size_t>(where.From), static_cast<std::size_t>(where.Count));
    if (scheme.Cover == CheckCover::WholeExtract) {
        static constexpr std::array<std::uint8_t, 4> Zero{};
        crc.Update(stretch.first(ValueOffset));
        crc.Update(Zero);
        crc.Update(stretch.subspan(ValueOffset + Zero.size()));
    } else {
        crc.Update(stretch);
    }
    return crc.Value();
}

} // namespace

// An image of 16 MiB gets 64 + 8 * 16 = 192 MiB. left_ is initialised from total_, so total_ has
// to be declared before it.
CheckBudget::CheckBudget(std::uint64_t imageSize)
    : total_(CheckBudgetBase + CheckBudgetPerImageByte * imageSize)
    , left_(total_)
{
}

// Comparing before subtracting keeps left_ from wrapping. A refused request leaves the budget
// whole, so a smaller one can still succeed later.
bool CheckBudget::Take(std::uint64_t count)
{
    if (count > left_)
        return false;
    left_ -= count;
    return true;
}

std::optional<std::uint32_t> ComputeCheckValue(std::span<const std::uint8_t> image, const CheckedBlock& block,
                                               CheckScheme scheme)
{
    const std::optional<Stretch> stretch = StretchOf(image.size(), block, scheme);
    if (!stretch)
        return std::nullopt;
    return CrcOf(image, *stretch, scheme);
}

// The stretch is settled before the budget is touched, so a block that does not fit costs nothing.
// overBudget is set but not cleared here: the caller starts it at false to tell this none from the
// other.
std::optional<std::uint32_t> ComputeCheckValue(std::span<const std::uint8_t> image, const CheckedBlock& block,
                                               CheckScheme scheme, CheckBudget& budget, bool* overBudget)
{
    const std::optional<Stretch> stretch = StretchOf(image.size(), block, scheme);
    if (!stretch)
        return std::nullopt;
    if (!budget.Take(stretch->Count)) {
        if (overBudget != nullptr)
            *overBudget = true;
        return std::nullopt;
    }
    return CrcOf(image, *stretch, scheme);
}

// Bytes 12 34 56 78 read as 0x12345678 big-endian and 0x78563412 little-endian. pos is not checked
// against the image.
std::uint32_t StoredCheckValue(std::span<const std::uint8_t> image, std::uint32_t pos, CheckScheme scheme)
{
    const std::uint8_t* bytes = image.data() + pos + ValueOffset;
    if (scheme.Order == CheckOrder::BigEndian)
        return BigEndian32(bytes);
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 |
           std::uint32_t{bytes[0]};
}

// No cover takes in the field's own content, so storing a block's value does not change what
// ComputeCheckValue gives for that block.
void StoreCheckValue(std::span<std::uint8_t> image, std::uint32_t pos, CheckScheme scheme, std::uint32_t value)
{
    std::uint8_t* bytes = image.data() + pos + ValueOffset;
    for (int i = 0; i < 4; ++i) {
        const int shift = scheme.Order == CheckOrder::BigEndian ? 24 - 8 * i : 8 * i;
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
    }
}

// The header is tested on its own because a FromName stretch with a small Length can fit in the
// image where the 64-byte header does not.
bool CheckValueMatches(std::span<const std::uint8_t> image, const CheckedBlock& block, CheckScheme scheme)
{
    if (std::uint64_t{block.Pos} + HeaderSize > image.size())
        return false;
    const std::optional<std::uint32_t> value = ComputeCheckValue(image, block, scheme);
    return value && *value == StoredCheckValue(image, block.Pos, scheme);
}

// Settles the scheme in two passes, a cheap one over the sample and one over the chain. The
// result's vectors have one entry per block even when no scheme is found.
CheckRecognition RecogniseCheckValue(std::span<const std::uint8_t> image, const std::vector<CheckedBlock>& blocks)
{
    // Only blocks whose bytes 12-15 are not all zero count: zero holds no value, and a
    // stretch may well have the CRC 0 (a payload ending in its own CRC-32/MPEG-2 does).
    std::vector<std::size_t> valued;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const CheckedBlock& block = blocks[i];
        if (std::uint64_t{block.Pos} + HeaderSize <= image.size() && BigEndian32(image.data() + block.Pos + ValueOffset) != 0)
            valued.push_back(i);
    }
    CheckBudget budget(image.size());
    CheckRecognition best;
    best.Matches.assign(blocks.size(), false);
    best.NotChecked.assign(blocks.size(), false);
    best.Values.assign(blocks.size(), std::nullopt);
    best.Budget = budget.Total();
    // Two of three win; two of four do not, and neither does one of one.
    const auto wins = [](std::size_t count, std::size_t of) { return count >= 2 && count * 2 > of; };

    // The sample: valued blocks spread evenly over the chain.
    std::vector<std::size_t> sample;
    const std::size_t sampleSize = std::min(valued.size(), CheckSampleSize);
    // With 40 valued blocks and a sample of 16 this picks entries 0, 2, 5, 7, 10 and so on. No
    // entry comes twice, as valued holds at least sampleSize of them.
    for (std::size_t k = 0; k < sampleSize; ++k)
        sample.push_back(valued[k * valued.size() / sampleSize]);

    // Each CRC over each stretch is computed once and held against both byte orders, the
    // order AllCheckSchemes tries them in; a CRC and cover is given up once neither order can
    // win the sample any more.
    std::size_t bestCount = 0;
    bool sampleOverBudget = false;
    const std::vector<CheckScheme> schemes = AllCheckSchemes();
    for (std::size_t s = 0; s + 1 < schemes.size() && !sampleOverBudget; s += 2) {
        const CheckScheme big = schemes[s];
        const CheckScheme little = schemes[s + 1];
        std::size_t bigCount = 0;
        std::size_t littleCount = 0;
        for (std::size_t k = 0; k < sample.size(); ++k) {
            const std::size_t left = sample.size() - k;
            // A sample of 16 needs nine matches, so after eight misses for both orders the
            // remaining eight cannot win. A sample of one stops here before a CRC is computed.
            if (!wins(std::max(bigCount, littleCount) + left, sample.size()))
                break;
            const CheckedBlock& block = blocks[sample[k]];
            const std::optional<std::uint32_t> value = ComputeCheckValue(image, block, big, budget, &sampleOverBudget);
            if (sampleOverBudget)
                break;
            bigCount += value && *value == StoredCheckValue(image, block.Pos, big) ? 1U : 0U;
            littleCount += value && *value == StoredCheckValue(image, block.Pos, little) ? 1U : 0U;
        }
        for (const auto& [scheme, count] : {std::pair{big, bigCount}, std::pair{little, littleCount}}) {
            // The counts are held against the full sample even when the budget ended the loop
            // early. The strict comparison keeps the earlier scheme on a tie.
            if (wins(count, sample.size()) && count > bestCount) {
                best.Scheme = scheme;
                bestCount = count;
            }
        }
    }
    if (!best.Scheme)
        return best;

    // Every block under the scheme, as far as the budget goes.
    const CheckScheme scheme = *best.Scheme;
    std::size_t checkedValued = 0;
    std::size_t matchedValued = 0;
    std::size_t next = 0; // into valued
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // valued is in ascending order, so one index moving along with i tells whether block i is
        // in it.
        const bool isValued = next < valued.size() && valued[next] == i;
        next += isValued ? 1U : 0U;
        const CheckedBlock& block = blocks[i];
        if (std::uint64_t{block.Pos} + HeaderSize > image.size())
            continue;
        // Fresh for each block: one large stretch being refused does not keep later, smaller ones
        // from being checked.
        bool overBudget = false;
        const std::optional<std::uint32_t> value = ComputeCheckValue(image, block, scheme, budget, &overBudget);
        if (overBudget) {
            if (isValued) {
                best.NotChecked[i] = true;
                ++best.NotCheckedCount;
            }
            continue;
        }
        best.Values[i] = value;
        best.Matches[i] = value && *value == StoredCheckValue(image, block.Pos, scheme);
        // A valued block whose stretch leaves the image has no value, yet counts as checked and
        // not matching.
        checkedValued += isValued ? 1U : 0U;
        matchedValued += isValued && best.Matches[i] ? 1U : 0U;
    }
    // The sample's winner must also hold over the blocks checked; if not, the per-block results go
    // back to their empty state, and only Budget stays.
    if (!wins(matchedValued, checkedValued)) {
        best.Scheme.reset();
        best.Matches.assign(blocks.size(), false);
        best.NotChecked.assign(blocks.size(), false);
        best.Values.assign(blocks.size(), std::nullopt);
        best.NotCheckedCount = 0;
    }
    return best;
}

} // namespace quarnet
