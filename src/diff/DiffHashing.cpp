/*
 * Plans and then carries out the hashing of two images' extracts under a byte limit.
 * PlanDiffHashing walks both chains for counts and compares the files, RefuseToHash checks the
 * planned total, and DigestExtracts fills each block's Extract. The plan only picks the route: the
 * limit is counted again as bytes are hashed, and A's digests are copied to B only if the reader
 * saw equal bytes.
 */
#include "diff/DiffHashing.h"

#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileStream.h"
#include "image/Image.h"
#include "image/WalkChain.h"

#include <algorithm>
#include <vector>

namespace quarnet {

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    const auto ia = IdentityOfName(a);
    const auto ib = IdentityOfName(b);
    return ia && ib && ia->SameFile(*ib);
}

bool SameChain(const DiffSide& a, const DiffSide& b)
{
    // The lengths are compared too, so a chain that is a prefix of the other does not match.
    // Position and span are enough, as they alone select the bytes of an extract.
    return std::equal(a.Blocks.begin(), a.Blocks.end(), b.Blocks.begin(), b.Blocks.end(),
                      [](const DiffBlock& x, const DiffBlock& y) { return x.Row.Pos == y.Row.Pos && x.Row.Span == y.Row.Span; });
}


void Digest(DiffSide& side, ExtractReader& reader)
{
    for (DiffBlock& block : side.Blocks)
        block.Extract = reader.Summarise(block.Row.Pos, block.Row.Span);
}

void Digest(DiffSide& side, const ExtractReader::BeforeHash& count)
{
    // Returns before the reader would open a file that has nothing to hash.
    if (side.Blocks.empty())
        return;
    ExtractReader reader(side.FileName, count);
    Digest(side, reader);
}

std::string Side(const char* which, const ExtractTally& tally)
{
    return std::string(which) + ": " + std::to_string(tally.Blocks) + " blocks, " + std::to_string(tally.Bytes) + " bytes";
}

ExtractTally TallyExtracts(const std::string& fileName)
{
    Image image;
    const auto size = image.LoadImage(fileName);
    ExtractTally tally;
    if (!image.HasSignature())
        return tally;
    WalkChain(image, Reload::None(), [&](const BlockHeader& header) {
        ++tally.Blocks;
        // Counts only what the file holds: in a file of 1000 bytes a block at 900 with span 200
        // adds 100, and one at or past 1000 adds nothing.
        tally.Bytes += size > header.Pos ? std::min<std::uint64_t>(header.Span, size - header.Pos) : 0;
    });
    return tally;
}

} // namespace

bool SameBytes(const std::string& a, const std::string& b)
{
    if (SameFile(a, b))
        return true;
    FileStream fa = FileStream::OpenRead(a);
    FileStream fb = FileStream::OpenRead(b);
    if (fa.Size() != fb.Size())
        return false;
    constexpr std::size_t Piece = 1 << 20;
    std::vector<std::uint8_t> pa(Piece);
    std::vector<std::uint8_t> pb(Piece);
    for (;;) {
        const std::size_t ga = fa.Read(pa.data(), Piece);
        const std::size_t gb = fb.Read(pb.data(), Piece);
        if (ga != gb || !std::equal(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(ga), pb.begin()))
            return false;
        // A short piece is the end of both files. Sizes that are a multiple of Piece take one more
        // round, which reads nothing.
        if (ga < Piece)
            return true;
    }
}

DiffHashing PlanDiffHashing(const std::string& fileA, const std::string& fileB)
{
    DiffHashing plan;
    plan.A = TallyExtracts(fileA);
    plan.B = TallyExtracts(fileB);
    // Without blocks in B there is no hashing to save, so the files are not compared.
    plan.SameBytes = plan.B.Blocks > 0 && SameBytes(fileA, fileB);
    return plan;
}

std::optional<std::string> RefuseToHash(const DiffHashing& plan, std::uint64_t maxBytes)
{
    if (plan.Total() <= maxBytes)
        return std::nullopt;
    const std::string sides = plan.SameBytes ? Side("A and B, the same bytes", plan.A)
                                             : Side("A", plan.A) + "; " + Side("B", plan.B);
    return "diff would hash " + std::to_string(plan.Total()) + " bytes of extracts (" + sides +
           "), more than the limit of " + std::to_string(maxBytes) + " bytes (--max-hashed raises the limit)";
}

void DigestExtracts(DiffSide& a, DiffSide& b, const DiffHashing& plan, std::uint64_t maxBytes, WorkProgress& progress)
{
    std::uint64_t hashed = 0;
    progress.Stage("hashing extracts", plan.Total(), WorkUnit::Bytes);
    const ExtractReader::BeforeHash count = [&hashed, maxBytes, &progress](std::size_t bytes) {
        // hashed never passes maxBytes, so the subtraction cannot wrap as a sum could. With a
        // limit of 100 and 90 hashed, a piece of 20 is refused and one of 10 passes.
        if (bytes > maxBytes - hashed)
            throw EHashLimit("diff stopped after hashing " + std::to_string(hashed) +
                             " bytes of extracts: the next would pass the limit of " + std::to_string(maxBytes) +
                             " bytes (--max-hashed raises the limit); an image changed since diff planned");
        hashed += bytes;
        progress.Advance(bytes);
    };
    if (!plan.SameBytes || !SameChain(a, b) || a.Blocks.empty()) {
        Digest(a, count);
        Digest(b, count);
        return;
    }
    ExtractReader reader(a.FileName, b.FileName, count);
    Digest(a, reader);
    if (!reader.TwinHoldsTheSame()) {
        // The bytes hashed for A stay counted, so this pass can go beyond the planned total, which
        // held A's bytes alone.
        Digest(b, count);
        return;
    }
    for (std::size_t i = 0; i < b.Blocks.size(); ++i)
        b.Blocks[i].Extract = a.Blocks[i].Extract;
}

} // namespace quarnet
