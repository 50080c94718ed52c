#include "image/ByteRange.h"

#include <gtest/gtest.h>

using namespace quarnet;

namespace {

// The payload up to the span and up to the step: after the header, inside the file, without
// wrap-around; they differ only for a span of 0, where the chain steps by the length.
TEST(ByteRangeTest, PayloadsEndAtTheSpanOrAtTheStep)
{
    struct Case {
        std::uint32_t pos, length, span;
        std::uint64_t fileSize;
        std::uint64_t spanSize, stepSize;
    };
    const Case cases[] = {
        {0x100, 0, 0x1000, 0x10000, 0xFC0, 0xFC0},            // whole block inside the file
        {0x100, 0x500, 0x1000, 0x10000, 0xFC0, 0xFC0},        // a span is the step, whatever the length
        {0x100, 0, 0x1000, 0x800, 0x6C0, 0x6C0},              // cut at the end of the file
        {0x100, 0, 0xFFFFFFFF, 0x10000, 0xFEC0, 0xFEC0},      // a span past 4 GiB does not wrap
        {0x100, 0, 64, 0x10000, 0, 0},                        // header only
        {0x100, 0, 10, 0x10000, 0, 0},                        // span shorter than the header
        {0x100, 0x500, 0, 0x10000, 0, 0x4C0},                 // span 0: empty extract, the step's payload
        {0x100, 0x500, 0, 0x300, 0, 0x1C0},                   // span 0, cut at the end of the file
        {0x100, 0, 0, 0x10000, 0, 0},                         // span and length 0
        {0x9000, 0, 0x1000, 0x8000, 0, 0},                    // header past the end of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " " << c.length << " " << c.span << " " << c.fileSize);
        const BlockHeader header{c.pos, c.span, c.length, {}};
        const ByteRange bySpan = SpanPayload(c.pos, c.span, c.fileSize);
        const ByteRange byStep = StepPayload(header, c.fileSize);
        EXPECT_EQ(bySpan.Size(), c.spanSize);
        EXPECT_EQ(byStep.Size(), c.stepSize);
        EXPECT_EQ(bySpan.Begin, std::uint64_t{c.pos} + HeaderSize);
        EXPECT_EQ(byStep.Begin, std::uint64_t{c.pos} + HeaderSize);
        EXPECT_EQ(SpanShorterThanStep(header), c.span == 0 && c.length != 0);
    }
}

} // namespace
