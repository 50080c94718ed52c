#include "diff/DiffHashing.h"
#include "diff/DiffSide.h"
#include "ImageBuilder.h"
#include "digest/Sha256.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

Sha256::Digest DigestOf(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t span)
{
    const std::size_t to = std::min(bytes.size(), from + span);
    Sha256 hash;
    hash.Update(bytes.data() + from, to - from);
    return hash.Finish();
}

ImageBuilder Image()
{
    ImageBuilder image = ImageBuilder::Chain({{"boot", 0x100}, {"fs", 0x400}}, 0x1000);
    image.Pattern(0x600);
    return image;
}

struct Change {
    const char* Name;
    std::function<void(const TempDir&, const ImageBuilder&)> Apply;
};

// B held A's bytes when diff planned and changed before it hashed: B's digests are those of
// its own bytes, never copied from A's.
TEST(DiffHashingTest, SharesDigestsOnlyWhileBStillHoldsAsBytes)
{
    ImageBuilder changed = Image();
    changed.Bytes()[0x300] ^= 0xFF; // in fs's payload, the chain unchanged
    const Change changes[] = {
        {"rewritten in place", [](const TempDir& dir, const ImageBuilder& image) { image.WriteTo(dir.File("b.bin")); }},
        {"replaced", [](const TempDir& dir, const ImageBuilder& image) {
             image.WriteTo(dir.File("new.bin"));
             std::filesystem::rename(dir.File("new.bin"), dir.File("b.bin"));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        TempDir dir;
        Image().WriteTo(dir.File("a.bin"));
        Image().WriteTo(dir.File("b.bin"));
        const DiffHashing plan = PlanDiffHashing(dir.File("a.bin"), dir.File("b.bin"));
        ASSERT_TRUE(plan.SameBytes);
        DiffSide a = ReadDiffSide(dir.File("a.bin"));
        DiffSide b = ReadDiffSide(dir.File("b.bin"));
        change.Apply(dir, changed);

        DigestExtracts(a, b, plan, DefaultMaxHashedBytes);

        ASSERT_EQ(b.Blocks.size(), 3u);
        EXPECT_EQ(b.Blocks[0].Extract, a.Blocks[0].Extract);
        EXPECT_EQ(a.Blocks[1].Extract.Digest, DigestOf(Image().Bytes(), 0x100, 0x400));
        EXPECT_EQ(b.Blocks[1].Extract.Digest, DigestOf(changed.Bytes(), 0x100, 0x400));
        EXPECT_FALSE(b.Blocks[1].Extract.SamePayload(a.Blocks[1].Extract));
    }
}

// One file under two names, or two files of the same bytes, unchanged: B's digests are A's.
TEST(DiffHashingTest, SharesDigestsOfTheSameBytes)
{
    TempDir dir;
    Image().WriteTo(dir.File("a.bin"));
    Image().WriteTo(dir.File("b.bin"));
    for (const char* other : {"a.bin", "b.bin"}) {
        const DiffHashing plan = PlanDiffHashing(dir.File("a.bin"), dir.File(other));
        ASSERT_TRUE(plan.SameBytes);
        DiffSide a = ReadDiffSide(dir.File("a.bin"));
        DiffSide b = ReadDiffSide(dir.File(other));
        // A limit of A's bytes alone: B is not hashed again.
        DigestExtracts(a, b, plan, plan.A.Bytes);
        ASSERT_EQ(b.Blocks.size(), a.Blocks.size());
        for (std::size_t i = 0; i < a.Blocks.size(); ++i)
            EXPECT_EQ(b.Blocks[i].Extract, a.Blocks[i].Extract) << other << i;
    }
}

// The limit holds on what is hashed: B changed after the plan must be hashed itself, which
// the plan, counting A's bytes only, did not allow for.
TEST(DiffHashingTest, StopsBeforeHashingPastItsLimit)
{
    TempDir dir;
    Image().WriteTo(dir.File("a.bin"));
    Image().WriteTo(dir.File("b.bin"));
    const DiffHashing plan = PlanDiffHashing(dir.File("a.bin"), dir.File("b.bin"));
    ASSERT_TRUE(plan.SameBytes);
    ASSERT_FALSE(RefuseToHash(plan, plan.Total()));
    DiffSide a = ReadDiffSide(dir.File("a.bin"));
    DiffSide b = ReadDiffSide(dir.File("b.bin"));
    ImageBuilder changed = Image();
    changed.Bytes()[0x300] ^= 0xFF;
    changed.WriteTo(dir.File("b.bin"));

    EXPECT_THROW(DigestExtracts(a, b, plan, plan.Total()), EHashLimit);
}

} // namespace
