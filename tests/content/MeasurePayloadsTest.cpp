#include "image/ByteRange.h"
#include "platform/stream/FileStream.h"
#include "content/MeasurePayloads.h"
#include "PayloadKinds.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace quarnet;

namespace {

// The facts worked out directly from the bytes of the range.
PayloadFacts NaiveFacts(const std::vector<std::uint8_t>& file, const ByteRange& range)
{
    PayloadFacts facts;
    if (range.Empty())
        return facts;
    std::array<std::uint64_t, 256> counts{};
    for (std::uint64_t i = range.Begin; i < range.End; ++i)
        ++counts[file[i]];
    facts.Size = range.Size();
    const auto n = static_cast<double>(facts.Size);
    for (const std::uint64_t count : counts)
        if (count > 0)
            facts.Entropy -= static_cast<double>(count) / n * std::log2(static_cast<double>(count) / n);
    if (counts[0x00] == facts.Size)
        facts.Fill = 0x00;
    if (counts[0xFF] == facts.Size)
        facts.Fill = 0xFF;
    const std::uint8_t last = file[range.End - 1];
    std::uint64_t dataEnd = range.End;
    if (last == 0x00 || last == 0xFF)
        while (dataEnd > range.Begin && file[dataEnd - 1] == last)
            --dataEnd;
    facts.DataSize = dataEnd - range.Begin;
    return facts;
}

void ExpectSameFacts(const PayloadFacts& got, const PayloadFacts& want, const ByteRange& range)
{
    SCOPED_TRACE("range [" + std::to_string(range.Begin) + ", " + std::to_string(range.End) + ")");
    EXPECT_EQ(got.Size, want.Size);
    EXPECT_NEAR(got.Entropy, want.Entropy, 1e-9);
    EXPECT_EQ(got.Fill, want.Fill);
    EXPECT_EQ(got.DataSize, want.DataSize);
}

// Ranges that share ends, nest, overlap, sit on and across the counting checkpoints, and
// end in runs of padding that begin before them, measured in one pass, against the bytes.
TEST(MeasurePayloadsTest, EveryRangeMatchesItsOwnBytes)
{
    std::vector<std::uint8_t> file = PayloadKinds::Random(6000, 7);
    std::fill(file.begin() + 1000, file.begin() + 1300, 0xFF);  // a run of 0xFF across a checkpoint
    std::fill(file.begin() + 2000, file.begin() + 2100, 0x00);
    std::fill(file.begin() + 2100, file.begin() + 2600, 0xFF);  // zeros, then 0xFF to 2600
    std::fill(file.begin() + 5000, file.end(), 0x00);           // zero padding to the end
    file[4095] = 0x00;
    file[4096] = 0xFF;
    TempDir dir;
    WriteFile(dir.File("f.bin"), file);

    const std::vector<ByteRange> ranges = {
        {0, 6000},    {64, 6000},   {65, 6000},   {255, 6000},  {256, 6000},  {257, 6000}, // one shared end
        {1100, 1200}, {1100, 1300}, {1000, 1300}, {1299, 1300}, {900, 1250},  {1200, 1400},
        {2000, 2600}, {2050, 2600}, {2100, 2600}, {2000, 2100}, {1999, 2050}, {2599, 2601},
        {4000, 4096}, {4000, 4097}, {4096, 4097}, {512, 768},   {768, 768},   {3000, 2000},
        {5000, 6000}, {4999, 6000}, {100, 5001},  {0, 1},       {64, 6000},   {6000, 6000},
    };
    FileStream stream = FileStream::OpenRead(dir.File("f.bin"));
    const std::vector<PayloadFacts> facts = MeasurePayloads(stream, ranges);
    ASSERT_EQ(facts.size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        ExpectSameFacts(facts[i], NaiveFacts(file, ranges[i]), ranges[i]);
}

// The walk over an image of 0xFF bytes visits a header at nearly every position; their
// payloads all run to the end of the file. Their facts come from one read.
TEST(MeasurePayloadsTest, PayloadsSharingTheEndOfAnAllOnesFile)
{
    std::vector<std::uint8_t> file(70000, 0xFF);
    file[100] = 0x12; // inside the payloads of the first 37 headers
    TempDir dir;
    WriteFile(dir.File("f.bin"), file);
    std::vector<ByteRange> ranges;
    for (std::uint32_t pos = 0; pos < 65000; pos += 1)
        ranges.push_back(SpanPayload(pos, 0xFFFFFFFF, file.size()));
    FileStream stream = FileStream::OpenRead(dir.File("f.bin"));
    const std::vector<PayloadFacts> facts = MeasurePayloads(stream, ranges);
    for (const std::size_t i : {0u, 1u, 40u, 41u, 1000u, 64999u}) {
        ExpectSameFacts(facts[i], NaiveFacts(file, ranges[i]), ranges[i]);
    }
    EXPECT_EQ(facts[0].Fill, std::nullopt);
    EXPECT_EQ(facts[64999].Fill, 0xFF);
    EXPECT_EQ(facts[64999].DataSize, 0u);
}

} // namespace
