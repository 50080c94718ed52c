/*
 * Decides whether two files count as the same from their signatures and the block summary, and
 * reads whole files only when neither has a signature.
 */
#include "cli/DiffVerdict.h"

#include "diff/DiffHashing.h"

#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileStream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quarnet {

DiffVerdict JudgeDiff(const DiffSide& a, const DiffSide& b, const DiffSummary& summary)
{
    if (a.Signature && b.Signature) {
        if (summary.AllIdentical())
            return {true, "the blocks are identical"};
        return {false, "the blocks differ"};
    }
    // From here at most one side has a signature, so either test below settles a mixed pair
    // without comparing bytes.
    if (a.Signature)
        return {false, "B is not a recognised image"};
    if (b.Signature)
        return {false, "A is not a recognised image"};
    if (SameBytes(a.FileName, b.FileName))
        return {true, "neither is a recognised image, and the files hold the same bytes"};
    return {false, "neither is a recognised image, and the files differ"};
}

} // namespace quarnet
