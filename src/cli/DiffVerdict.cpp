#include "cli/DiffVerdict.h"

#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileStream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quarnet {

namespace {

bool HoldTheSameBytes(const std::string& a, const std::string& b)
{
    const auto ia = IdentityOfName(a);
    const auto ib = IdentityOfName(b);
    if (ia && ib && ia->SameFile(*ib))
        return true;
    FileStream fa = FileStream::OpenRead(a);
    FileStream fb = FileStream::OpenRead(b);
    if (fa.Size() != fb.Size())
        return false;
    constexpr std::size_t Piece = std::size_t{1} << 20;
    std::vector<std::uint8_t> pa(Piece);
    std::vector<std::uint8_t> pb(Piece);
    for (;;) {
        const std::size_t ga = fa.Read(pa.data(), Piece);
        const std::size_t gb = fb.Read(pb.data(), Piece);
        if (ga != gb || !std::equal(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(ga), pb.begin()))
            return false;
        if (ga < Piece)
            return true;
    }
}

} // namespace

DiffVerdict JudgeDiff(const DiffSide& a, const DiffSide& b, const DiffSummary& summary)
{
    if (a.Signature && b.Signature) {
        if (summary.AllIdentical())
            return {true, "the blocks are identical"};
        return {false, "the blocks differ"};
    }
    if (a.Signature)
        return {false, "B is not a recognised image"};
    if (b.Signature)
        return {false, "A is not a recognised image"};
    if (HoldTheSameBytes(a.FileName, b.FileName))
        return {true, "neither is a recognised image, and the files hold the same bytes"};
    return {false, "neither is a recognised image, and the files differ"};
}

} // namespace quarnet
