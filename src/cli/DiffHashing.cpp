/*
 * Decides how much hashing a comparison needs, refuses it above a limit and fills in the blocks'
 * extract summaries. PlanDiffHashing sets the byte counts and RefuseToHash checks them.
 * DigestExtracts must get the plan made for the same two sides, since it copies A's results to B
 * when the plan says the bytes are the same.
 */
#include "DiffHashing.h"

#include "FileIdentity.h"
#include "FileStream.h"

#include <algorithm>
#include <vector>

namespace {

// A file whose identity cannot be had counts as different, which only costs a comparison by
// content.
bool SameFile(const std::string& a, const std::string& b)
{
    const auto ia = IdentityOfName(a);
    const auto ib = IdentityOfName(b);
    return ia && ib && ia->SameFile(*ib);
}

bool SameChain(const DiffSide& a, const DiffSide& b)
{
    return std::equal(a.Blocks.begin(), a.Blocks.end(), b.Blocks.begin(), b.Blocks.end(),
                      [](const DiffBlock& x, const DiffBlock& y) { return x.Row.Pos == y.Row.Pos && x.Row.Span == y.Row.Span; });
}

bool SameBytes(const DiffSide& a, const DiffSide& b)
{
    if (a.Size != b.Size || !SameChain(a, b))
        return false;
    if (SameFile(a.FileName, b.FileName))
        return true;
    FileStream fa = FileStream::OpenRead(a.FileName);
    FileStream fb = FileStream::OpenRead(b.FileName);
    constexpr std::size_t Piece = 1 << 20;
    std::vector<std::uint8_t> pa(Piece);
    std::vector<std::uint8_t> pb(Piece);
    // A count below Piece is taken as the end of the file, so Read has to fill the buffer until
    // then. For two equal files of exactly 1 MiB the second round reads 0 bytes from both and
    // returns true.
    for (;;) {
        const std::size_t ga = fa.Read(pa.data(), Piece);
        const std::size_t gb = fb.Read(pb.data(), Piece);
        if (ga != gb || !std::equal(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(ga), pb.begin()))
            return false;
        if (ga < Piece)
            return true;
    }
}

void Digest(DiffSide& side)
{
    if (side.Blocks.empty())
        return;
    ExtractReader reader(side.FileName);
    for (DiffBlock& block : side.Blocks)
        block.Extract = reader.Summarise(block.Row.Pos, block.Row.Span);
}

std::string Side(const char* which, const DiffSide& side, std::uint64_t bytes)
{
    return std::string(which) + ": " + std::to_string(side.Blocks.size()) + " blocks, " + std::to_string(bytes) + " bytes";
}

} // namespace

DiffHashing PlanDiffHashing(const DiffSide& a, const DiffSide& b)
{
    DiffHashing plan;
    plan.BytesA = a.ExtractBytes();
    // With no blocks in B there is no hashing to save, so the files are not read.
    plan.SameBytes = !b.Blocks.empty() && SameBytes(a, b);
    plan.BytesB = plan.SameBytes ? 0 : b.ExtractBytes();
    return plan;
}

std::optional<std::string> RefuseToHash(const DiffHashing& plan, const DiffSide& a, const DiffSide& b, std::uint64_t maxBytes)
{
    if (plan.Total() <= maxBytes)
        return std::nullopt;
    const std::string sides = plan.SameBytes ? Side("A and B, the same bytes", a, plan.BytesA)
                                             : Side("A", a, plan.BytesA) + "; " + Side("B", b, plan.BytesB);
    return "diff would hash " + std::to_string(plan.Total()) + " bytes of extracts (" + sides +
           "), more than the limit of " + std::to_string(maxBytes) + " bytes (--max-hashed raises the limit)";
}

void DigestExtracts(DiffSide& a, DiffSide& b, const DiffHashing& plan)
{
    Digest(a);
    if (!plan.SameBytes) {
        Digest(b);
        return;
    }
    // SameBytes implies equal chains, so block i has the same position and span on both sides and
    // the index stays in range.
    for (std::size_t i = 0; i < b.Blocks.size(); ++i)
        b.Blocks[i].Extract = a.Blocks[i].Extract;
}
