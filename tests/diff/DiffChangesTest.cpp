#include "diff/DiffChanges.h"

#include "diff/DiffMatch.h"
#include "DiffImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

struct ChangeCase {
    const char* What;
    std::function<void(ImageBuilder&)> Change; // made to B's "fs", the block at 0x100
    bool Payload;
    std::vector<std::string> HeaderFields;
};

// What differs in a pair: the header's fields by name, and the payload, told apart from
// one read of each extract. fs runs from 0x100 to the walk's bound, past the file's end.
TEST(DiffChanges, TellsTheHeadersFieldsAndThePayloadApart)
{
    const ChangeCase cases[] = {
        {"nothing", [](ImageBuilder&) {}, false, {}},
        {"a payload byte", [](ImageBuilder& b) { b.Bytes()[0x100 + 0x80] ^= 0x01; }, true, {}},
        {"the version", [](ImageBuilder& b) { b.PutText(0x100 + 48, "v 2"); }, false, {"version"}},
        {"the date", [](ImageBuilder& b) { b.PutText(0x100 + 32, "2025"); }, false, {"date"}},
        {"bytes 0-3", [](ImageBuilder& b) { b.PutBE32(0x100, 0xA5000001); }, false, {"bytes 0-3"}},
        {"bytes 12-15", [](ImageBuilder& b) { b.PutBE32(0x100 + 12, 0x12345678); }, false, {"check value"}},
        {"the length", [](ImageBuilder& b) { b.PutBE32(0x100 + 4, 0x100); }, false, {"length"}},
        // A shorter span cuts the extract, and so the payload.
        {"the span", [](ImageBuilder& b) { b.PutBE32(0x100 + 8, 0x300); }, true, {"span"}},
        // Bytes of a text after its zero are no text of its own.
        {"a byte after the name", [](ImageBuilder& b) { b.Bytes()[0x100 + 16 + 10] = 'X'; }, false, {"other bytes"}},
        {"the version and the payload",
         [](ImageBuilder& b) {
             b.PutText(0x100 + 48, "v 2");
             b.Bytes()[0x100 + 0x200] ^= 0x01;
         },
         true, {"version"}},
        {"every field",
         [](ImageBuilder& b) {
             b.PutBE32(0x100, 1).PutBE32(0x100 + 4, 0x100).PutBE32(0x100 + 8, 0x300).PutBE32(0x100 + 12, 2);
             b.PutText(0x100 + 32, "d").PutText(0x100 + 48, "v");
         },
         true, {"span", "length", "version", "date", "bytes 0-3", "check value"}},
    };
    const ImageBuilder a = ImageBuilder::Chain({{"boot", 0x100}, {"fs", 0x400}}, {.size = 0x1000, .lastToBound = true});
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.What);
        ImageBuilder b = a;
        c.Change(b);
        const auto [sideA, sideB] = DiffSidesOf(a, b);
        const std::vector<DiffEntry> entries = MatchBlocks(sideA, sideB);
        ASSERT_GE(entries.size(), 2u);
        ASSERT_EQ(entries[1].Name(), "fs");
        const DiffChanges changes = ChangesOf(*entries[1].A, *entries[1].B);
        EXPECT_EQ(changes.Payload, c.Payload);
        EXPECT_EQ(changes.Header, !c.HeaderFields.empty());
        EXPECT_EQ(std::vector<std::string>(changes.HeaderFields.begin(), changes.HeaderFields.end()), c.HeaderFields);
        EXPECT_EQ(SamenessName(changes.Header || changes.Payload), c.Payload || !c.HeaderFields.empty() ? "different" : "identical");
        // The pair's status agrees with its changes.
        EXPECT_EQ(entries[1].Status, changes.Header || changes.Payload ? DiffStatus::Different : DiffStatus::Identical);
    }
}

} // namespace
