/*
 * Writes small images to a temporary directory, passes their payload ranges to AnalyseContent and
 * checks the type and measures reported for each range. SpanPayload turns a block's position and
 * span into the range after its 64-byte header, cut at the end of the file. Report entries are
 * read by the index of the range that was passed in, so both lists must keep one order. Tests that
 * expect types skip themselves when there is no type database, and one test runs only in that
 * case.
 */
#include "content/BlockContent.h"
#include "image/ByteRange.h"
#include "platform/stream/FileStream.h"
#include "ImageBuilder.h"
#include "image/ImageListing.h"
#include "PayloadKinds.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

// One payload and what the report must say of it. An empty fill means that the payload is not one
// padding value repeated; a fill of 0x00 is still a value.
struct Kind {
    std::string name;
    std::vector<std::uint8_t> payload; // followed by padding up to the block's span
    std::uint8_t padding;
    std::string mime;
    double minEntropy, maxEntropy;
    std::optional<std::uint8_t> fill;
};

// The span counts the 64-byte header, so each payload has 0x10000 - 64 = 65472 bytes.
constexpr std::uint32_t Span = 0x10000;

// A payload that is not a fill must end in a byte other than 0x00 and its own padding value, or
// the measured data size would fall short of the payload's size. The gzip stream may end in zeros
// because 0xFF follows it.
std::vector<Kind> Kinds()
{
    const std::vector<std::uint8_t> gzip = PayloadKinds::Gzip(40000);
    return {
        // The gzip stream ends in the zero bytes of its length field: only the 0xFF after it is padding.
        // Entropy is of the whole payload, padding included.
        {"gzip", gzip, 0xFF, "application/gzip", 0.2, 2.0, std::nullopt},
        {"random", PayloadKinds::Random(Span - 64), 0xFF, "application/octet-stream", 7.9, 8.0, std::nullopt},
        {"ones", {}, 0xFF, "application/octet-stream", 0.0, 0.0, 0xFF},
        {"zeros", {}, 0x00, "application/octet-stream", 0.0, 0.0, 0x00},
        {"elf", PayloadKinds::Elf(), 0x00, "application/x-executable", 0.0, 1.0, std::nullopt},
        {"text", PayloadKinds::Text(3000), 0x00, "text/plain", 0.2, 2.0, std::nullopt},
    };
}

TEST(BlockContentTest, EachKindOfPayloadIsTypedAndMeasured)
{
    if (!ContentSniffer::HasTypeDatabase())
        GTEST_SKIP() << "this build has no type database";
    const std::vector<Kind> kinds = Kinds();
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    for (const Kind& kind : kinds)
        chain.emplace_back(kind.name, Span);
    // Six blocks of 0x10000 bytes give an image of 0x60000 bytes; block 2, for instance, has its
    // header at 0x20000 and its payload from 0x20040.
    ImageBuilder image = ImageBuilder::Chain(chain, kinds.size() * Span);
    std::vector<ByteRange> payloads;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::size_t at = i * Span + 64;
        // The padding goes in first, over the whole payload and up to the next header, and the
        // payload is then laid over its start. The other order would wipe the payload out.
        std::fill(image.Bytes().begin() + static_cast<std::ptrdiff_t>(at),
                  image.Bytes().begin() + static_cast<std::ptrdiff_t>((i + 1) * Span), kinds[i].padding);
        PayloadKinds::Place(image.Bytes(), at, kinds[i].payload);
        payloads.push_back(SpanPayload(static_cast<std::uint32_t>(i * Span), Span, image.Bytes().size()));
    }
    TempDir dir;
    image.WriteTo(dir.File("kinds.bin"));
    FileStream file = FileStream::OpenRead(dir.File("kinds.bin"));

    const ContentReport report = AnalyseContent(file, payloads);
    ASSERT_EQ(report.Size(), kinds.size());
    EXPECT_EQ(report.Unsniffed, 0u);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const BlockContent block = report.Block(i);
        // Must stop the test on failure, since the lines below read through the type.
        ASSERT_TRUE(block.Type);
        EXPECT_EQ(block.Type->Mime, kinds[i].mime);
        EXPECT_FALSE(block.Type->Description.empty());
        EXPECT_GE(block.Facts.Entropy, kinds[i].minEntropy);
        EXPECT_LE(block.Facts.Entropy, kinds[i].maxEntropy);
        EXPECT_EQ(block.Facts.Fill, kinds[i].fill);
        EXPECT_EQ(block.Facts.Size, Span - 64);
        // The condition asks whether a fill is set, not whether it is nonzero: the zeros kind,
        // whose fill is 0x00, also expects a data size of 0.
        EXPECT_EQ(block.Facts.DataSize, kinds[i].fill ? 0 : kinds[i].payload.size());
    }
}

// Blocks whose payloads are the same bytes of the file cost libmagic once; beyond the limit,
// distinct payloads keep their measures but get no type, and the report counts them.
TEST(BlockContentTest, SniffLimitCountsDistinctPayloads)
{
    if (!ContentSniffer::HasTypeDatabase())
        GTEST_SKIP() << "this build has no type database";
    std::vector<std::uint8_t> bytes = PayloadKinds::Random(0x8000, 3);
    TempDir dir;
    WriteFile(dir.File("r.bin"), bytes);
    FileStream file = FileStream::OpenRead(dir.File("r.bin"));
    // Four distinct ranges among six: {64, 0x1000} stands at 0, 1 and 4. With a limit of 2 it and
    // {0x1040, 0x2000} are typed, the repeat at 4 still gets its type after the limit is reached,
    // and the ranges at 3 and 5 are left over, which makes Unsniffed 2.
    const std::vector<ByteRange> payloads = {{64, 0x1000}, {64, 0x1000}, {0x1040, 0x2000}, {0x2040, 0x3000}, {64, 0x1000}, {0x3040, 0x4000}};

    const ContentReport report = AnalyseContent(file, payloads, {.SniffLimit = 2});
    const std::vector<bool> typed = {true, true, true, false, true, false};
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(report.Types[i] != nullptr, typed[i]) << i;
        EXPECT_GT(report.Facts[i].Entropy, 7.5) << i;
    }
    EXPECT_EQ(report.Unsniffed, 2u);
}

// libmagic's text rules take up to half a second on a payload of whitespace: typing stops
// when its time is up, and what is left is counted as the count limit's remainder is.
TEST(BlockContentTest, SniffTimeBoundsTheTypingOfAnImage)
{
    if (!ContentSniffer::HasTypeDatabase())
        GTEST_SKIP() << "this build has no type database";
    TempDir dir;
    ImageBuilder::WhitespaceSteps().WriteTo(dir.File("w.bin"));
    const ImageListing listing = ListImage(dir.File("w.bin"));
    ASSERT_GT(listing.Blocks.size(), 700u);
    std::vector<ByteRange> payloads;
    for (const BlockRow& row : listing.Blocks)
        payloads.push_back(SpanPayload(row.Pos, row.Span, listing.Size));
    FileStream file = FileStream::OpenRead(dir.File("w.bin"));

    // No time at all must leave every payload untyped; 300 ms may type some, but must run out
    // before the end.
    for (const auto time : {std::chrono::milliseconds(0), std::chrono::milliseconds(300)}) {
        SCOPED_TRACE(time.count());
        const ContentReport report = AnalyseContent(file, payloads, {.SniffTime = time});
        std::size_t typed = 0;
        for (const ContentType* type : report.Types)
            typed += type ? 1 : 0;
        EXPECT_TRUE(report.OutOfTime);
        EXPECT_GT(report.Unsniffed, 0u);
        // Each payload is either typed or counted as left, so none drops out of the report
        // unnoticed.
        EXPECT_EQ(typed + report.Unsniffed, payloads.size());
        // With 300 ms the typed count must stay below the default count limit, which shows that
        // time and not the count ended the typing. No lower bound is set, as how many get typed
        // depends on the machine's speed.
        if (time.count() == 0)
            EXPECT_EQ(typed, 0u);
        else
            EXPECT_LT(typed, ContentOptions{}.SniffLimit);
    }
}

// A build without libmagic measures every payload and types none, not even the empty or
// filled ones that need no libmagic: no type is shown for some payloads only.
TEST(BlockContentTest, WithoutATypeDatabaseEveryPayloadIsMeasuredAndNoneTyped)
{
    if (ContentSniffer::HasTypeDatabase())
        GTEST_SKIP() << "this build has a type database";
    TempDir dir;
    // Three parts of 0x100 bytes, the middle one zeros and the others 0x41.
    std::vector<std::uint8_t> bytes(0x300, 0x41);
    std::fill(bytes.begin() + 0x100, bytes.begin() + 0x200, 0x00);
    WriteFile(dir.File("e.bin"), bytes);
    FileStream file = FileStream::OpenRead(dir.File("e.bin"));
    // The first span is all header, so its payload is empty. The second covers 0x140 to 0x200, all
    // zeros, and the third 0x240 to 0x300, all 0x41: 0xC0 bytes each.
    const ContentReport report =
        AnalyseContent(file, {SpanPayload(0, 64, 64), SpanPayload(0x100, 0x100, 0x300), SpanPayload(0x200, 0x100, 0x300)});
    ASSERT_EQ(report.Types.size(), 3u);
    for (const ContentType* type : report.Types)
        EXPECT_EQ(type, nullptr);
    EXPECT_EQ(report.Facts[0].Size, 0u);
    EXPECT_EQ(report.Facts[1].Fill, std::optional<std::uint8_t>(0x00));
    // 0x41 is no padding value, so a payload made of it alone counts wholly as data.
    EXPECT_EQ(report.Facts[2].DataSize, 0xC0u);
    // Nothing was held back by a limit, so nothing is counted, although no payload has a type.
    EXPECT_EQ(report.Unsniffed, 0u);
}

TEST(BlockContentTest, EmptyPayloadIsEmpty)
{
    if (!ContentSniffer::HasTypeDatabase())
        GTEST_SKIP() << "this build has no type database";
    TempDir dir;
    WriteFile(dir.File("e.bin"), std::vector<std::uint8_t>(100, 0x41));
    FileStream file = FileStream::OpenRead(dir.File("e.bin"));
    // The file has 100 bytes. A span of 64 leaves no payload, while the span of 0x1000 is cut at
    // the file's end and leaves 100 - 64 = 36 bytes.
    const ContentReport report = AnalyseContent(file, {SpanPayload(0, 64, 100), SpanPayload(0, 0x1000, 100)});
    ASSERT_TRUE(report.Types[0]);
    EXPECT_EQ(report.Types[0]->Mime, "application/x-empty");
    // An empty payload has no byte to repeat, so it is not reported as a fill.
    EXPECT_EQ(report.Facts[0].Fill, std::nullopt);
    EXPECT_EQ(report.Facts[0].Size, 0u);
    EXPECT_EQ(report.Facts[1].Size, 36u);
    EXPECT_EQ(report.Facts[1].DataSize, 36u);
    EXPECT_DOUBLE_EQ(report.Facts[1].Entropy, 0.0);
}

} // namespace
