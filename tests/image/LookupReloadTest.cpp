#include "FreshImage.h"
#include "ImageBuilder.h"
#include "image/ImageReloader.h"
#include "platform/stream/FileError.h"
#include "image/WalkChain.h"

#include <cstdio>
#include <functional>
#include <random>
#include <set>

using namespace quarnet;

namespace {

// What a visit of a lookup walk sees: the header's sizes as the walk read them, and its
// texts as the file holds them at that step.
struct Seen {
    std::uint32_t pos;
    std::string name;
    std::uint32_t span;
    std::uint32_t length;
    std::string date;
    std::string version;
    bool operator==(const Seen&) const = default;
};

Seen Record(const Image& image, const BlockHeader& header)
{
    return {header.Pos, header.Name.Str(), header.Span, header.Length,
            image.ReadText16(header.Pos + HeaderDateOffset).Str(), image.ReadText16(header.Pos + HeaderVersionOffset).Str()};
}

using Change = std::function<void(std::size_t visitIndex)>;

std::vector<Seen> LookupWalk(Image& image, const std::string& file, const Change& change)
{
    std::vector<Seen> seen;
    WalkChain(image, Reload::EachStepFrom(file), [&](const BlockHeader& header) {
        seen.push_back(Record(image, header));
        change(seen.size() - 1);
    });
    return seen;
}

// The lookup walk written the plain way, loading the whole front of the file at every step.
std::vector<Seen> PlainLookupWalk(Image& image, const std::string& file, const Change& change)
{
    std::vector<Seen> seen;
    std::set<std::uint32_t> visited;
    std::uint32_t pos = 0;
    while (std::uint64_t{pos} + 16 < image.ScanLimit() && visited.insert(pos).second) {
        const BlockHeader header{pos, image.ReadBE32(pos + 8), image.ReadBE32(pos + 4), image.ReadText16(pos + 16)};
        image.LoadImage(file);
        seen.push_back(Record(image, header));
        change(seen.size() - 1);
        const std::uint32_t step = header.Span != 0 ? header.Span : header.Length;
        if (step == 0)
            break;
        pos += step;
    }
    return seen;
}

using LookupReload = FreshImage;

// The walk starts watching the file after some steps: every test here runs with it watching
// from the first step, from part-way through, and (with the usual count) never in walks this short.
class LookupReloadWatching : public LookupReload, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    LookupReloadWatching() { ImageReloader::PlainStepsBeforeWatching = GetParam(); }
    ~LookupReloadWatching() override { ImageReloader::PlainStepsBeforeWatching = usual; }

    const std::uint32_t usual = ImageReloader::PlainStepsBeforeWatching;
};

INSTANTIATE_TEST_SUITE_P(From, LookupReloadWatching, ::testing::Values(0U, 5U, ImageReloader::PlainStepsBeforeWatching));

TEST_P(LookupReloadWatching, EachVisitSeesTheFileAsItIsAtThatStep)
{
    ImageBuilder image = ImageBuilder::Chain({{"A", 0x40}, {"B", 0x40}, {"C", 0x40}, {"D", 0x1F0000}}, 0x2000);
    image.WriteTo("image.bin");
    loaded.LoadImage("image.bin");

    ImageBuilder changed = image;
    changed.PutText(0x40 + 32, "new date")    // B's date: its visit sees it
        .PutBE32(0x40 + 8, 0x100)             // B's span: read before this change, so not followed
        .PutText(0x80 + 16, "C2")             // C's header: read from the reload at B's step
        .PutText(0x1000, "far away");         // in the buffer once the walk has ended
    const auto seen = LookupWalk(loaded, "image.bin", [&](std::size_t visit) {
        if (visit == 0)
            changed.WriteTo("image.bin");
    });

    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ(seen[0].name, "A");
    EXPECT_EQ(seen[1].date, "new date");
    EXPECT_EQ(seen[1].span, 0x40U);
    EXPECT_EQ(seen[2].pos, 0x80U);
    EXPECT_EQ(seen[2].name, "C2");
    EXPECT_EQ(loaded.ReadText16(0x1000).View(), "far away");
    EXPECT_TRUE(std::equal(changed.Bytes().begin(), changed.Bytes().end(), loaded.Buffer().begin()));
}

TEST_P(LookupReloadWatching, AFileThatVanishesFailsTheWalkAtTheNextStep)
{
    ImageBuilder::Chain({{"A", 0x40}, {"B", 0x40}, {"C", 0x1F0000}}, 0x200).WriteTo("image.bin");
    loaded.LoadImage("image.bin");
    std::vector<std::string> names;
    EXPECT_THROW(WalkChain(loaded, Reload::EachStepFrom("image.bin"), [&](const BlockHeader& header) {
        names.push_back(header.Name.Str());
        if (names.size() == 2)
            std::remove("image.bin");
    }), EFOpenError);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

TEST_P(LookupReloadWatching, AFailingReloadRaises)
{
    ImageBuilder::Chain({{"A", 0x40}, {"B", 0x40}, {"C", 0x1F0000}}, 0x200).WriteTo("image.bin");
    loaded.LoadImage("image.bin");
    // A namespace's file opens as a regular file of the nsfs, but every read of it fails.
    EXPECT_THROW(WalkChain(loaded, Reload::EachStepFrom("/proc/self/ns/net"), [](const BlockHeader&) {}), EReadError);
}

TEST_P(LookupReloadWatching, AShrunkenFileReadsAsZeroPastItsEnd)
{
    ImageBuilder image = ImageBuilder::Chain({{"A", 0x40}, {"B", 0x40}, {"C", 0x1F0000}}, 0x400);
    image.Pattern(0xC0).WriteTo("image.bin");
    loaded.LoadImage("image.bin");
    ImageBuilder shorter = image;
    shorter.Resize(0x50); // cuts B's header short: its name survives, its texts do not
    const auto seen = LookupWalk(loaded, "image.bin", [&](std::size_t visit) {
        if (visit == 0)
            shorter.WriteTo("image.bin");
    });
    ASSERT_EQ(seen.size(), 3U); // C's header was read before the file shrank
    EXPECT_EQ(seen[1].name, "B");
    EXPECT_EQ(seen[1].date, "");
    EXPECT_EQ(seen[2].name, "");
    EXPECT_TRUE(std::all_of(loaded.Buffer().begin() + 0x50, loaded.Buffer().end(),
                            [](std::uint8_t b) { return b == 0; }));
}

// The per-step reload reads the header the walk goes to next, which can lie far past the end
// of the file as it was last loaded whole; the walk's final load of a shorter file clears it.
TEST_P(LookupReloadWatching, HeadersReloadedPastAnEarlierLoadAreClearedByALaterShorterLoad)
{
    ImageBuilder small = ImageBuilder().Put(0, {.span = 0x100000, .name = "near", .date = "SMT"});
    ImageBuilder grown = small;
    grown.Put(0x100000, {.length = 0, .span = 0, .name = "far", .date = "far date"});
    small.WriteTo("image.bin");
    loaded.LoadImage("image.bin");
    grown.WriteTo("image.bin"); // the walk's first step reloads "far" from this file

    const auto seen = LookupWalk(loaded, "image.bin", [&](std::size_t visit) {
        if (visit == 0)
            small.WriteTo("image.bin");
    });

    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[1].pos, 0x100000U);
    EXPECT_EQ(seen[1].name, "far"); // read from the reloaded header before the file shrank
    EXPECT_EQ(seen[1].date, "");     // the last step loads the short file whole
    EXPECT_TRUE(std::all_of(loaded.Buffer().begin() + 64, loaded.Buffer().end(),
                            [](std::uint8_t b) { return b == 0; }));
}

// Random chains over small files, changed at random from inside random visits: the cheap
// per-step reload must leave every visit, every step and the final buffer exactly as
// loading the whole front at every step does.
class RandomImages {
public:
    explicit RandomImages(unsigned seed)
        : random_(seed)
    {
    }

    std::vector<std::uint8_t> Image()
    {
        const std::size_t size = Pick(64, 3000);
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(Pick(0, 3) == 0 ? Pick(0, 255) : Pick(0, 1) * 0x10);
        for (std::size_t i = 0; i + 12 <= size; i += Pick(4, 200))
            PutSize(bytes, i + 8, Pick(0, 5) == 0 ? 0 : static_cast<std::uint32_t>(Pick(1, 40) * 4));
        return bytes;
    }

    // What a visit does to the file: nothing, a few bytes changed near the headers, cut short or grown.
    std::function<void(std::vector<std::uint8_t>&)> Change()
    {
        const auto kind = Pick(0, 6);
        const auto seed = static_cast<unsigned>(Pick(0, 1 << 30));
        return [kind, seed](std::vector<std::uint8_t>& bytes) {
            std::mt19937 local(seed);
            auto pick = [&](std::size_t lo, std::size_t hi) {
                return std::uniform_int_distribution<std::size_t>(lo, hi)(local);
            };
            if (kind <= 2 && !bytes.empty()) {
                for (int i = 0; i < 20; ++i)
                    bytes[pick(0, bytes.size() - 1)] = static_cast<std::uint8_t>(pick(0, 255));
            } else if (kind == 3) {
                bytes.resize(pick(0, bytes.size()));
            } else if (kind == 4) {
                bytes.resize(bytes.size() + pick(1, 300), static_cast<std::uint8_t>(pick(0, 255)));
            }
        };
    }

    std::size_t Pick(std::size_t lo, std::size_t hi) { return std::uniform_int_distribution<std::size_t>(lo, hi)(random_); }

private:
    static void PutSize(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }

    std::mt19937 random_;
};

TEST_P(LookupReloadWatching, MatchesLoadingTheWholeFrontAtEveryStep)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomImages random(seed);
        const auto initial = random.Image();
        std::vector<std::function<void(std::vector<std::uint8_t>&)>> changes;
        for (int i = 0; i < 64; ++i)
            changes.push_back(random.Change());

        auto run = [&](auto walk, std::vector<Seen>& seen) {
            loaded = Image();
            WriteFile("image.bin", initial);
            loaded.LoadImage("image.bin");
            std::vector<std::uint8_t> file = initial;
            seen = walk(loaded, "image.bin", [&](std::size_t visit) {
                changes[visit % changes.size()](file);
                if (visit % 3 == 2) { // replaced by a new file under the same name
                    WriteFile("image.new", file);
                    std::rename("image.new", "image.bin");
                } else {
                    WriteFile("image.bin", file);
                }
            });
            return std::make_tuple(std::vector<std::uint8_t>(loaded.Buffer().begin(), loaded.Buffer().end()), loaded.ScanLimit());
        };
        std::vector<Seen> plainSeen;
        std::vector<Seen> cheapSeen;
        const auto plain = run(PlainLookupWalk, plainSeen);
        const auto cheap = run(LookupWalk, cheapSeen);
        ASSERT_EQ(cheapSeen, plainSeen) << "seed " << seed;
        ASSERT_TRUE(cheap == plain) << "seed " << seed;
    }
}

} // namespace
