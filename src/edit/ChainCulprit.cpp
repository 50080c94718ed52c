#include "edit/ChainCulprit.h"

#include "edit/CheckValue.h"

#include <fmt/format.h>

#include <algorithm>

namespace quarnet {

namespace {

constexpr std::uint32_t Bound = ChainBound;
constexpr std::uint32_t MostHeadersWalked = 1U << 20;

// A text field: up to its first zero, no control byte, DEL or 0xFF (erased flash).
bool TextFits(std::span<const std::uint8_t> bytes, std::uint64_t pos, bool needed)
{
    for (std::size_t i = 0; i < Text16::Capacity; ++i) {
        const std::uint8_t byte = bytes[static_cast<std::size_t>(pos) + i];
        if (byte == 0)
            return !needed || i > 0;
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF)
            return false;
    }
    return true;
}

bool TextsFit(std::span<const std::uint8_t> bytes, std::uint64_t pos)
{
    return pos + HeaderSize <= bytes.size() && TextFits(bytes, pos + HeaderNameOffset, true) &&
           TextFits(bytes, pos + HeaderDateOffset, false) && TextFits(bytes, pos + HeaderVersionOffset, false);
}

std::uint32_t StepAt(std::span<const std::uint8_t> bytes, std::uint64_t pos)
{
    const std::uint32_t span = BigEndian32(bytes.data() + pos + HeaderSpanOffset);
    return span != 0 ? span : BigEndian32(bytes.data() + pos + HeaderLengthOffset);
}

bool StepFits(std::uint64_t pos, std::uint32_t step) { return step >= HeaderSize && pos + step <= 0xFFFFFFFFULL; }

// Whether a walk from pos reaches the bound through headers that fit, every block, the last
// too, inside the file: 64 bytes of text inside a payload read as a header whose step
// (text too) runs hundreds of megabytes on, and must not pass for a last block. Counts the
// headers it looks at against budget.
bool Continues(std::span<const std::uint8_t> bytes, std::uint64_t pos, std::uint32_t& budget)
{
    while (pos < Bound) {
        if (budget == 0)
            return false;
        --budget;
        if (!HeaderFits(bytes, pos))
            return false;
        const std::uint64_t next = pos + StepAt(bytes, pos);
        if (next > bytes.size())
            return false;
        pos = next;
    }
    return true;
}

// Whether one of the schemes whose stretch the step decides gives the block's bytes 12-15
// with that step.
bool SomeCheckValueMatches(std::span<const std::uint8_t> bytes, const BlockHeader& header, std::uint32_t step)
{
    if (BigEndian32(bytes.data() + header.Pos + HeaderWord12Offset) == 0)
        return false;
    for (const CheckScheme scheme : AllCheckSchemes()) {
        if (scheme.Cover != CheckCover::FromName && CheckValueMatches(bytes, {header.Pos, step, header.Length}, scheme))
            return true;
    }
    return false;
}

std::string StepText(const BlockHeader& header)
{
    if (header.Span != 0)
        return fmt::format("span 0x{:08X}", header.Span);
    return fmt::format("span 0 and length 0x{:08X}", header.Length);
}

void Search(std::span<const std::uint8_t> bytes, ChainCulprit& culprit)
{
    const BlockHeader& header = culprit.Header;
    const std::uint64_t from = header.Pos;
    const std::uint64_t target = from + header.Step();
    std::uint32_t budget = MostHeadersWalked;
    const auto tryAt = [&](std::uint64_t pos) {
        if (pos < from + HeaderSize || pos >= Bound || pos >= bytes.size() || pos == target)
            return false;
        if (!Continues(bytes, pos, budget))
            return false;
        culprit.Continuation = static_cast<std::uint32_t>(pos);
        return true;
    };
    // A span mended by hand often leaves the length that equalled it.
    if (header.Span != 0 && header.Length != header.Span && tryAt(from + header.Length))
        return;
    // The nearest header first, every 64 bytes (finer when the chain is): the blocks after
    // the culprit may lie finer than those before it (before the first block there is no
    // alignment to tell), and a span reaching a later header would swallow the blocks
    // between.
    culprit.SearchStep = std::min<std::uint32_t>(culprit.Alignment, HeaderSize);
    for (std::uint64_t k = 1; k <= MostContinuationCandidates; ++k) {
        const std::uint64_t pos = from + k * culprit.SearchStep;
        if (pos >= Bound || pos >= bytes.size())
            return;
        if (tryAt(pos))
            return;
        if (budget == 0) {
            culprit.SearchStopped = true;
            return;
        }
    }
    culprit.SearchStopped = true;
}

void Judge(std::span<const std::uint8_t> bytes, ChainCulprit& culprit)
{
    if (!culprit.Continuation)
        return;
    const BlockHeader& header = culprit.Header;
    const std::uint64_t target = std::uint64_t{header.Pos} + header.Step();
    switch (culprit.How) {
    case ChainCulprit::Lead::ZeroStep:
    case ChainCulprit::Lead::Short:
    case ChainCulprit::Lead::Wraps:
    case ChainCulprit::Lead::PastEnd: // and the file holds the chain's continuation
        culprit.Clear = true;
        return;
    case ChainCulprit::Lead::NoHeader:
        break;
    }
    if (SomeCheckValueMatches(bytes, header, header.Step())) {
        culprit.Unclear = "its check value matches its span, so the header it leads to may be the one damaged";
        return;
    }
    if (SomeCheckValueMatches(bytes, header, culprit.NewStep())) {
        culprit.Clear = true;
        return;
    }
    if (target % culprit.Alignment == 0) {
        culprit.Unclear = fmt::format("0x{:08X} lies at the chain's alignment 0x{:X}, so the header there may be the one damaged",
                                      target, culprit.Alignment);
        return;
    }
    culprit.Clear = true;
}

} // namespace

bool HeaderFits(std::span<const std::uint8_t> bytes, std::uint64_t pos)
{
    return TextsFit(bytes, pos) && StepFits(pos, StepAt(bytes, pos));
}

std::optional<ChainCulprit> FindChainCulprit(std::span<const std::uint8_t> bytes, const std::vector<BlockHeader>& headers)
{
    // Only a chain that breaks is looked into: the first header whose step is 0, shorter
    // than a header or wrapping, that leads past the end of the file before the bound, or
    // that (the last) runs past it. A whole chain has no culprit, whatever its texts hold.
    const auto broken = std::find_if(headers.begin(), headers.end(), [&](const BlockHeader& header) {
        const std::uint64_t next = std::uint64_t{header.Pos} + header.Step();
        return !StepFits(header.Pos, header.Step()) || (next < Bound && next > bytes.size()) ||
               std::uint64_t{header.Pos} + std::max<std::uint32_t>(header.Step(), HeaderSize) > bytes.size();
    });
    if (broken == headers.end())
        return std::nullopt;
    std::size_t at = static_cast<std::size_t>(broken - headers.begin());
    ChainCulprit culprit;
    const BlockHeader& header = headers[at];
    const std::uint64_t next = std::uint64_t{header.Pos} + header.Step();
    if (TextsFit(bytes, header.Pos)) {
        if (StepFits(header.Pos, header.Step()) && next >= Bound)
            return std::nullopt; // the last block of a file cut short: told as such
        culprit.Index = at;
        culprit.How = header.Step() == 0            ? ChainCulprit::Lead::ZeroStep
                      : header.Step() < HeaderSize  ? ChainCulprit::Lead::Short
                      : !StepFits(header.Pos, header.Step()) ? ChainCulprit::Lead::Wraps
                                                    : ChainCulprit::Lead::PastEnd;
    } else {
        // The walk read bytes that hold no header from the start of the run of such headers
        // that ends here: the block before that run led it there.
        while (at > 0 && !TextsFit(bytes, headers[at - 1].Pos))
            --at;
        if (at == 0)
            return std::nullopt; // the first header is the image's own: no block to blame
        culprit.Index = at - 1;
        culprit.How = std::uint64_t{headers[at].Pos} + HeaderSize > bytes.size() ? ChainCulprit::Lead::PastEnd
                                                                                 : ChainCulprit::Lead::NoHeader;
    }
    culprit.Number = static_cast<std::uint32_t>(culprit.Index + 1);
    culprit.Header = headers[culprit.Index];
    // The alignment of the positions up to the culprit's (not the one it led to).
    std::uint32_t positions = 64 * 1024;
    for (std::size_t i = 0; i <= culprit.Index; ++i)
        positions |= headers[i].Pos;
    culprit.Alignment = positions & (~positions + 1);
    Search(bytes, culprit);
    Judge(bytes, culprit);
    return culprit;
}

std::string ChainCulprit::Text() const
{
    const std::uint64_t target = std::uint64_t{Header.Pos} + Header.Step();
    std::string text = fmt::format("block {} \"{}\" at 0x{:08X}: ", Number, Header.Name.View(), Header.Pos);
    switch (How) {
    case Lead::NoHeader:
        text += fmt::format("{} leads to 0x{:08X}, where no header is", StepText(Header), target);
        break;
    case Lead::PastEnd:
        text += fmt::format("{} leads to 0x{:08X}, past the end of the file", StepText(Header), target);
        break;
    case Lead::ZeroStep:
        text += "its span and length are both 0, so the chain stops there";
        break;
    case Lead::Short:
        text += fmt::format("{} is shorter than its 64-byte header", StepText(Header));
        break;
    case Lead::Wraps:
        text += fmt::format("{} wraps around to 0x{:08X}", StepText(Header), static_cast<std::uint32_t>(target));
        break;
    }
    if (Continuation) {
        text += fmt::format("; a header that continues the chain is at 0x{:08X}: {} 0x{:08X} would reach it", *Continuation,
                            Header.Span != 0 || Header.Length == 0 ? "span" : "length", NewStep());
    } else {
        text += fmt::format("; no header that continues the chain was found after it (every 0x{:X} bytes{})", SearchStep,
                            SearchStopped ? "; the search stopped at its limit" : "");
    }
    return text;
}

} // namespace quarnet
