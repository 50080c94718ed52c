/*
 * Checks that TrimPadding cuts a payload's range back to the end of its data and agrees with the
 * data size from MeasurePayloads. Each payload is written behind 16 other bytes, so ranges hold
 * file positions while data sizes count from the payload's start.
 */
#include "image/ByteRange.h"
#include "platform/stream/FileStream.h"
#include "content/MeasurePayloads.h"
#include "PayloadKinds.h"
#include "content/PayloadTrim.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarnet;

namespace {

std::vector<std::uint8_t> Concat(std::vector<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::vector<std::uint8_t> Repeated(std::size_t count, std::uint8_t value)
{
    // Parentheses are needed: braces would ask for a vector of the two elements count and value.
    return std::vector<std::uint8_t>(count, value);
}

struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes; // the payload, from byte 16 of the file on
    std::uint64_t dataSize;
};

// The trimmed end read backwards agrees with the one-read measure, across pieces too.
TEST(PayloadTrimTest, DropsOnlyTheTrailingRunOfTheLastPaddingValue)
{
    // Only the run of the very last value goes: 500 bytes of text and 40 zeros before 0xFF leave
    // 540. The 0x41 and 0x17 fix the last data byte, so that the result does not hang on a random
    // one.
    const std::vector<Case> cases = {
        {"data then 0xFF", Concat({PayloadKinds::Text(500), Repeated(3000, 0xFF)}), 500},
        {"zeros kept before 0xFF", Concat({PayloadKinds::Text(500), Repeated(40, 0x00), Repeated(3000, 0xFF)}), 540},
        {"data then 0x00", Concat({PayloadKinds::Random(100), {0x41}, Repeated(7, 0x00)}), 101},
        {"no padding", Concat({PayloadKinds::Text(300)}), 300},
        {"all 0xFF", Repeated(5000, 0xFF), 0},
        {"padding over many pieces", Concat({{0x01}, Repeated(200000, 0x00)}), 1},
        {"data ends a piece from the end", Concat({PayloadKinds::Random(70000), {0x17}, Repeated(65536, 0xFF)}), 70001},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.File("p.bin"), Concat({Repeated(16, 0x33), c.bytes}));
        FileStream file = FileStream::OpenRead(dir.File("p.bin"));
        const ByteRange payload{16, 16 + c.bytes.size()};
        EXPECT_EQ(TrimPadding(file, payload), (ByteRange{16, 16 + c.dataSize}));
        EXPECT_EQ(MeasurePayloads(file, {payload})[0].DataSize, c.dataSize);
    }
}

TEST(PayloadTrimTest, StopsAtTheEndOfTheFile)
{
    TempDir dir;
    WriteFile(dir.File("p.bin"), Concat({Repeated(16, 0x33), {0x42, 0x43}, Repeated(10, 0xFF)}));
    FileStream file = FileStream::OpenRead(dir.File("p.bin"));
    // The file has 16 + 2 + 10 = 28 bytes, so the range is first held to 28 and then trimmed to
    // 18. A range starting at 40 has no bytes at all.
    EXPECT_EQ(TrimPadding(file, {16, 100000}), (ByteRange{16, 18}));
    EXPECT_TRUE(TrimPadding(file, {40, 100000}).Empty());
}

} // namespace
