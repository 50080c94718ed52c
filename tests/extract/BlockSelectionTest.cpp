#include "extract/BlockSelection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace quarnet;

namespace {

struct Visited {
    std::uint32_t Number;
    std::string Name;
};

struct SelectionCase {
    const char* What;
    BlockSelection Selection;
    std::vector<Visited> Walk;
    std::vector<std::uint32_t> Taken;
    std::vector<std::string> Unmet;
    std::vector<std::uint32_t> UnmetNumbers;
};

// The blocks of a walk a selection takes, and what it asked for that the walk never met.
TEST(BlockSelection, TakesWhatWasAskedForAndTellsWhatWasNotMet)
{
    const std::vector<Visited> chain = {{1, "boot"}, {2, "maincode"}, {3, "logo"}, {4, "logo"}, {5, "rootfs"}};
    SelectionCase cases[] = {
        {"every block", BlockSelection::Everything(), chain, {1, 2, 3, 4, 5}, {}, {}},
        {"by name, every block of it", BlockSelection::Named({"logo"}), chain, {3, 4}, {}, {}},
        // Whole names, byte for byte: no prefix, no other case, no trailing space.
        {"whole names only", BlockSelection::Named({"log", "Logo", "logo ", "boot"}), chain, {1}, {"Logo", "log", "logo "}, {}},
        {"names of bytes no text has", BlockSelection::Named({std::string("\xFF\x01", 2), ""}),
         {{1, "boot"}, {2, std::string("\xFF\x01", 2)}, {3, ""}}, {2, 3}, {}, {}},
        {"by number", BlockSelection::Chosen({}, {2, 5, 9}), chain, {2, 5}, {}, {9}},
        // A block asked for both ways is taken once, and meets both.
        {"by name and number", BlockSelection::Chosen({"maincode", "absent"}, {2, 3}), chain, {2, 3}, {"absent"}, {}},
        {"an empty walk meets nothing", BlockSelection::Chosen({"b", "a"}, {7, 1}), {}, {}, {"a", "b"}, {1, 7}},
    };
    for (SelectionCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint32_t> taken;
        for (const Visited& block : c.Walk) {
            if (c.Selection.Takes(block.Number, block.Name))
                taken.push_back(block.Number);
        }
        EXPECT_EQ(taken, c.Taken);
        EXPECT_EQ(c.Selection.Unmet(), c.Unmet);
        EXPECT_EQ(c.Selection.UnmetNumbers(), c.UnmetNumbers);
    }
}

} // namespace
