#include "diff/DiffMatch.h"

#include "DiffImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace quarnet;

namespace {

using Blocks = std::vector<ImageBuilder::ChainBlock>;

// The blocks, then "tail", which runs from the chain's end past the walk's bound, in a file
// of 0x1000 bytes.
ImageBuilder ChainOf(Blocks blocks)
{
    blocks.push_back({"tail", 0x1F0000});
    return ImageBuilder::Chain(blocks, {.size = 0x1000});
}

// An entry as "status name#occurrence", "+" when the name repeats on either side.
std::string Shown(const DiffEntry& entry)
{
    return std::string(DiffStatusName(entry.Status)) + " " + std::string(entry.Name()) + "#" +
           std::to_string(entry.Occurrence) + (entry.NameRepeats ? "+" : "");
}

struct MatchCase {
    const char* What;
    Blocks A;
    Blocks B;
    std::vector<std::uint32_t> ChangedInB; // positions of B whose byte is flipped
    std::vector<std::string> Entries;
    DiffSummary Summary;
};

// Blocks pair by name and occurrence, wherever they are: pairs and blocks only in A in A's
// chain order, then blocks only in B in B's. "tail" holds the rest of the file: it differs
// when the chains end at different places.
TEST(DiffMatch, PairsTheNthBlockOfANameOnEachSide)
{
    const Blocks chain = {{"boot", 0x100}, {"fs", 0x200}, {"logo", 0x100}};
    const MatchCase cases[] = {
        {"the same image", chain, chain, {}, {"identical boot#1", "identical fs#1", "identical logo#1", "identical tail#1"},
         {4, 0, 0, 0}},
        {"a payload byte changed", chain, chain, {0x180},
         {"identical boot#1", "different fs#1", "identical logo#1", "identical tail#1"}, {3, 1, 0, 0}},
        // Moved blocks keep their pairs: a block is its bytes from its header on.
        {"blocks reordered", chain, {{"boot", 0x100}, {"logo", 0x100}, {"fs", 0x200}}, {},
         {"identical boot#1", "identical fs#1", "identical logo#1", "identical tail#1"}, {4, 0, 0, 0}},
        {"blocks on one side only", {{"boot", 0x100}, {"a", 0x100}, {"c", 0x100}},
         {{"boot", 0x100}, {"b", 0x100}, {"c", 0x100}, {"d", 0x100}}, {},
         {"identical boot#1", "only-a a#1", "identical c#1", "different tail#1", "only-b b#1", "only-b d#1"},
         {2, 1, 1, 2}},
        // The n-th of a name pairs with the n-th: the extra one is on its own.
        {"a name repeated", {{"boot", 0x100}, {"x", 0x100}, {"x", 0x100}, {"y", 0x100}},
         {{"boot", 0x100}, {"x", 0x100}, {"y", 0x100}}, {},
         {"identical boot#1", "identical x#1+", "only-a x#2+", "identical y#1", "different tail#1"}, {3, 1, 1, 0}},
        {"a name repeated in B", {{"boot", 0x100}, {"x", 0x100}}, {{"boot", 0x100}, {"x", 0x100}, {"x", 0x100}}, {0x240},
         {"identical boot#1", "identical x#1+", "different tail#1", "only-b x#2+"}, {2, 1, 0, 1}},
        {"a size changed", chain, {{"boot", 0x100}, {"fs", 0x180}, {"logo", 0x100}}, {},
         {"identical boot#1", "different fs#1", "identical logo#1", "different tail#1"}, {2, 2, 0, 0}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.What);
        ImageBuilder b = ChainOf(c.B);
        for (const std::uint32_t pos : c.ChangedInB)
            b.Bytes()[pos] ^= 0xFF;
        const auto [sideA, sideB] = DiffSidesOf(ChainOf(c.A), b);
        const std::vector<DiffEntry> entries = MatchBlocks(sideA, sideB);
        std::vector<std::string> shown;
        for (const DiffEntry& entry : entries)
            shown.push_back(Shown(entry));
        EXPECT_EQ(shown, c.Entries);
        const DiffSummary summary = Summarise(entries);
        EXPECT_EQ(summary.Identical, c.Summary.Identical);
        EXPECT_EQ(summary.Different, c.Summary.Different);
        EXPECT_EQ(summary.OnlyA, c.Summary.OnlyA);
        EXPECT_EQ(summary.OnlyB, c.Summary.OnlyB);
        EXPECT_EQ(summary.AllIdentical(), c.Summary.Different + c.Summary.OnlyA + c.Summary.OnlyB == 0);
    }
}

// An entry points at its blocks in the sides: the pair's A and B, or the one side's.
TEST(DiffMatch, EntriesPointAtTheirSidesBlocks)
{
    const auto [a, b] = DiffSidesOf(ChainOf({{"boot", 0x100}, {"fs", 0x200}}),
                                    ChainOf({{"boot", 0x100}, {"new", 0x80}, {"fs", 0x200}}));
    const std::vector<DiffEntry> entries = MatchBlocks(a, b);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].A, &a.Blocks[1]);
    EXPECT_EQ(entries[1].B, &b.Blocks[2]);
    EXPECT_EQ(entries[1].B->Row.Pos, 0x180u);
    EXPECT_EQ(entries[3].A, nullptr);
    EXPECT_EQ(entries[3].B, &b.Blocks[1]);
}

} // namespace
