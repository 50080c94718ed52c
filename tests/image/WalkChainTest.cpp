/*
 * Writes images to disk, loads them and walks their header chains, checking which positions are
 * visited and why the walk stops. A header has its length at byte 4, its span at byte 8 and its
 * name at byte 16; the walk steps by the span, or by the length when the span is 0, in 32-bit
 * arithmetic. A position p is visited only if p + 16 is below 0x1F0000 and the same walk has not
 * been there before.
 */
#include "FreshImage.h"
#include "ImageBuilder.h"
#include "image/WalkChain.h"

#include <algorithm>
#include <vector>

using namespace quarnet;

namespace {

struct Visit {
    std::uint32_t pos;
    std::string name;
    std::uint32_t span;
    std::uint32_t length;
    bool operator==(const Visit&) const = default;
};

class ChainWalk : public FreshImage {
protected:
    // Loads the image and runs the listing walk over it, recording every visit.
    std::vector<Visit> List(const ImageBuilder& image)
    {
        image.WriteTo("image.bin");
        loaded.LoadImage("image.bin");
        return ListLoaded();
    }

    std::vector<Visit> ListLoaded()
    {
        std::vector<Visit> visits;
        const WalkResult walk = WalkChain(loaded, Reload::None(), [&](const BlockHeader& header) {
            visits.push_back({header.Pos, header.Name.Str(), header.Span, header.Length});
        });
        // The visits are the return value, so the outcome is kept in the fixture; a test must run
        // the walk before it reads end or endPos.
        end = walk.End;
        endPos = walk.EndPos;
        return visits;
    }

    static std::vector<std::uint32_t> Positions(const std::vector<Visit>& visits)
    {
        std::vector<std::uint32_t> positions;
        for (const auto& v : visits)
            positions.push_back(v.pos);
        return positions;
    }

    WalkEnd end{};
    // Where the last walk stopped: the last visited header if its step was 0, but the first
    // position not visited if the bound stopped it.
    std::uint32_t endPos = 0;
};

// Before a load even position 0 is out of bounds, so the walk ends with Bound and not with the
// ZeroStep that a header of zeros would give.
TEST_F(ChainWalk, NothingIsVisitedBeforeAnyLoad)
{
    EXPECT_TRUE(ListLoaded().empty());
    EXPECT_EQ(end, WalkEnd::Bound);
}

TEST_F(ChainWalk, VisitsHeadersInChainOrderWithTheirSizes)
{
    ImageBuilder image(0x3000);
    image.Put(0, {.length = 7, .span = 0x1000, .name = "boot", .date = "SMT"})
        .Put(0x1000, {.length = 9, .span = 0x1800, .name = "maincodeC"})
        .Put(0x2800, {.length = 0x40, .span = 0x10000, .name = ""});
    // Each entry is position, name, span, length, so the two sizes stand in the reverse order of
    // the Put calls. Positions are running sums of the spans: 0x1000 + 0x1800 = 0x2800, and 0x2800
    // + 0x10000 = 0x12800.
    const std::vector<Visit> expected = {
        {0, "boot", 0x1000, 7},
        {0x1000, "maincodeC", 0x1800, 9},
        {0x2800, "", 0x10000, 0x40},
        {0x12800, "", 0, 0}, // zeros past the file's end read as a header of step 0
    };
    EXPECT_EQ(List(image), expected);
    EXPECT_EQ(end, WalkEnd::ZeroStep);
    EXPECT_EQ(endPos, 0x12800U);
}

TEST_F(ChainWalk, StepsAndBounds)
{
    // A large span steps backwards: 0x100 + 0xFFFFFFF0 wraps to 0xF0, and 0x80 + 0xFFFFFFC0 to
    // 0x40, a repeat. The first wrapping case writes single words because the header at 0xF0 has
    // its name at 0x100 to 0x10F, on top of the header at 0x100. In the last case 0xFFFFFFF0 + 16
    // is 0 in 32 bits, so a walk that compared a 32-bit sum with the bound would wrongly go on.
    const struct {
        const char* what;
        ImageBuilder image;
        // The position that ended the walk is not listed, whether it was out of bounds or a
        // repeat.
        std::vector<std::uint32_t> positions;
        WalkEnd end;
    } cases[] = {
        {"a link to 0x1F0000 ends the walk",
         ImageBuilder().Put(0, {.span = 0x10000}).Put(0x10000, {.span = 0x1E0000}),
         {0, 0x10000}, WalkEnd::Bound},
        {"span 0 steps by the length",
         ImageBuilder().Put(0, {.span = 0x100}).Put(0x100, {.length = 0x500, .span = 0}).Put(0x600, {.span = 0x1F0000}),
         {0, 0x100, 0x600}, WalkEnd::Bound},
        {"a link to 0x1F0000 - 16 is not visited",
         ImageBuilder().Put(0, {.span = 0x1F0000 - 16}),
         {0}, WalkEnd::Bound},
        {"a link to 0x1F0000 - 17 is visited",
         ImageBuilder().Put(0, {.span = 0x1F0000 - 17}).PutBE32(0x1F0000 - 17 + 8, 0x100),
         {0, 0x1F0000 - 17}, WalkEnd::Bound},
        {"a step wraps modulo 2^32",
         ImageBuilder(0x200).PutBE32(8, 0x100).PutBE32(0x108, 0xFFFFFFF0).PutBE32(0xF8, 0x1F0000),
         {0, 0x100, 0xF0}, WalkEnd::Bound},
        {"a step of 0 ends the walk after its visit",
         ImageBuilder().Put(0, {.span = 0x40}).Put(0x40, {.length = 0, .span = 0}),
         {0, 0x40}, WalkEnd::ZeroStep},
        {"a chain that comes back ends before the repeated visit",
         ImageBuilder().Put(0, {.span = 0x40}).Put(0x40, {.span = 0x40}).Put(0x80, {.span = 0xFFFFFFC0}),
         {0, 0x40, 0x80}, WalkEnd::Repeat},
        {"a header whose span leads to itself after wrapping stays a repeat",
         ImageBuilder().Put(0, {.length = 0x20, .span = 0}).Put(0x20, {.span = 0xFFFFFFE0}),
         {0, 0x20}, WalkEnd::Repeat},
        {"a position past the bound by wrap-around ends the walk",
         ImageBuilder().Put(0, {.span = 0xFFFFFFF0}),
         {0}, WalkEnd::Bound},
    };
    for (const auto& c : cases) {
        // A new image for each case, so that no bytes of the case before can be read as headers.
        loaded = Image();
        EXPECT_EQ(Positions(List(c.image)), c.positions) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
}

TEST_F(ChainWalk, ReadsHeadersReachingIntoTheUnloadedTail)
{
    // The last header visited starts 17 bytes before the bound; only the first byte of
    // its name is loaded, the rest lies in bytes that are never loaded and stay zero.
    ImageBuilder image(ImageBufferSize);
    image.Pattern().Put(0, {.span = 0x1F0000 - 17});
    // The second header's name starts at 0x1F0000 - 17 + 16, which is this byte.
    image.Bytes()[0x1F0000 - 1] = 'Z';
    const auto visits = List(image);
    ASSERT_EQ(visits.size(), 2U);
    EXPECT_EQ(visits[1].pos, 0x1F0000U - 17);
    EXPECT_EQ(visits[1].name, "Z");
}

TEST_F(ChainWalk, TheDensestChainVisitsEveryFourthByte)
{
    ImageBuilder image(ImageBufferSize);
    // With 4 in every word, length and span both read 4 at each multiple of 4. The last multiple
    // below 0x1F0000 - 16 = 2031600 is 2031596, which makes 2031596 / 4 + 1 = 507900 visits.
    for (std::uint32_t pos = 0; pos < ImageBufferSize; pos += 4)
        image.PutBE32(pos, 4);
    const auto visits = List(image);
    EXPECT_EQ(visits.size(), 507900U);
    EXPECT_EQ(visits.back().pos, 0x1F0000U - 20);
    EXPECT_EQ(end, WalkEnd::Bound);
    EXPECT_EQ(endPos, 0x1F0000U - 16);
}

TEST_F(ChainWalk, TheWorstCaseImageStepsOneByteBackFromTheBound)
{
    const auto visits = List(ImageBuilder::WorstCase());
    // Position 0, then every position from 2031599 down to 26: 1 + 2031574 visits. A span of
    // 0xFFFFFFFF is a step of -1.
    ASSERT_EQ(visits.size(), 2031575U);
    EXPECT_EQ(visits[1].pos, 0x1F0000U - 17);
    EXPECT_EQ(visits[1].span, 0xFFFFFFFFU);
    EXPECT_EQ(visits[2].pos, 0x1F0000U - 18);
    EXPECT_EQ(visits.back().pos, 26U);
    // This span covers bytes 34 to 37. Its top byte 0x54 is a T, where the signature has its last
    // letter, and so large a step leaves the bound.
    EXPECT_EQ(visits.back().span, 0x54FFFFFFU);
    // A name is whole up to position 0x1F0000 - 32, so the 15 positions from 0x1F0000 - 31 to
    // 0x1F0000 - 17 drop out: 2031575 - 15 = 2031560.
    const std::string allOnes(16, '\xFF');
    // Only the 15 highest headers' names reach the zero tail and come out shorter.
    EXPECT_EQ(std::count_if(visits.begin(), visits.end(), [&](const Visit& v) { return v.name == allOnes; }), 2031560);
    EXPECT_EQ(visits[1].name, "\xFF");
    EXPECT_EQ(end, WalkEnd::Bound);
}

// Repeats are judged by position, not by name, so equal names do not end a walk.
TEST_F(ChainWalk, DuplicateAndEmptyNamesAreAllVisited)
{
    const auto image = ImageBuilder::Chain({{"maincode", 0x40}, {"", 0x40}, {"maincode", 0x40}, {"", 0x1F0000}}, 0x200);
    std::vector<std::string> names;
    for (const auto& v : List(image))
        names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"maincode", "", "maincode", ""}));
}

TEST_F(ChainWalk, EachWalkForgetsThePositionsTheWalkBeforeVisited)
{
    ImageBuilder first;
    first.Put(0, {.span = 0x40}).Put(0x40, {.span = 0x30000}).Put(0x30040, {.span = 0x1F0000});
    ImageBuilder second;
    // The same three positions in another order: 0x30040 + 0xFFFD0000 wraps to 0x40. Positions
    // remembered from the first walk would end this one with Repeat.
    second.Put(0, {.span = 0x30040}).Put(0x30040, {.span = 0xFFFD0000}).Put(0x40, {.span = 0x1F0000});
    EXPECT_EQ(Positions(List(first)), (std::vector<std::uint32_t>{0, 0x40, 0x30040}));
    EXPECT_EQ(Positions(List(second)), (std::vector<std::uint32_t>{0, 0x30040, 0x40}));
    EXPECT_EQ(end, WalkEnd::Bound);
}

// Each image is its own: walking and loading one leaves another as it was.
TEST_F(ChainWalk, TwoImagesAreWalkedIndependently)
{
    ImageBuilder::Chain({{"a", 0x40}, {"b", 0x1F0000}}, 0x200).WriteTo("one.bin");
    ImageBuilder::Chain({{"x", 0x80}, {"y", 0x40}, {"z", 0x1F0000}}, 0x400).WriteTo("two.bin");
    Image other;
    loaded.LoadImage("one.bin");
    other.LoadImage("two.bin");
    std::vector<std::string> names;
    WalkChain(loaded, Reload::None(), [&](const BlockHeader& header) {
        names.push_back(header.Name.Str());
        // The inner walk runs in full inside each visit of the outer one, so neither may disturb
        // the other's position or its record of visited places.
        WalkChain(other, Reload::EachStepFrom("two.bin"), [&](const BlockHeader& inner) { names.push_back(inner.Name.Str()); });
    });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "x", "y", "z", "b", "x", "y", "z"}));
    EXPECT_EQ(loaded.ReadText16(HeaderNameOffset).View(), "a");
    EXPECT_EQ(other.ReadText16(HeaderNameOffset).View(), "x");
}

TEST_F(ChainWalk, TheListingWalkDoesNotReadTheFileAgain)
{
    const auto image = ImageBuilder::Chain({{"a", 0x40}, {"b", 0x40}, {"c", 0x1F0000}}, 0x200);
    image.WriteTo("image.bin");
    loaded.LoadImage("image.bin");
    std::vector<std::string> names;
    WalkChain(loaded, Reload::None(), [&](const BlockHeader& header) {
        names.push_back(header.Name.Str());
        // The file is gone from the first visit on. A walk that reloads at each step would raise
        // EFOpenError, while this one finds b and c in the buffer.
        std::remove("image.bin");
    });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
