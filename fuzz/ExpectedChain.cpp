/*
 * Follows the headers from position 0, recording each one, until a position repeats, a step is
 * zero or the position comes within 16 bytes of ImageLoadSize.
 */
#include "ExpectedChain.h"

#include "image/ImageLayout.h"

#include <unordered_set>

using namespace quarnet;

ExpectedChain WalkExpected(const LoadedImage& image)
{
    ExpectedChain chain;
    std::unordered_set<std::uint32_t> visited;
    std::uint32_t pos = 0;
    while (std::uint64_t{pos} + 16 < ImageLoadSize) {
        if (!visited.insert(pos).second) {
            chain.End = WalkEnd::Repeat;
            return chain;
        }
        const ExpectedVisit visit{pos, image.Text(pos + HeaderNameOffset), image.BE32(pos + HeaderSpanOffset),
                                  image.BE32(pos + HeaderLengthOffset)};
        chain.Visits.push_back(visit);
        const std::uint32_t step = visit.Span != 0 ? visit.Span : visit.Length;
        if (step == 0) {
            chain.End = WalkEnd::ZeroStep;
            return chain;
        }
        // The 32-bit sum may wrap and lead backwards: 0x40 plus 0xFFFFFFF0 gives 0x30. The visited
        // set ends such loops.
        pos += step;
    }
    chain.End = WalkEnd::Bound;
    return chain;
}
