#include "edit/ImageBuild.h"

#include "EditImages.h"
#include "edit/EditError.h"
#include "image/Image.h"
#include "image/ImageLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace quarnet;
using namespace edit_images;

namespace {

// The recorded blocks of an image, each to carry its own payload again.
BuildInput InputOf(const std::vector<std::uint8_t>& bytes)
{
    Image image;
    image.LoadBytes(bytes);
    const EditChain chain = ReadEditChain(image, bytes);
    BuildInput input;
    input.End = chain.End;
    input.Tail.assign(bytes.begin() + chain.End, bytes.end());
    for (const EditBlock& block : chain.Blocks) {
        const auto payload = std::span(bytes).subspan(block.Pos + HeaderSize, block.PayloadSize());
        BuildBlock& built = input.Blocks.emplace_back();
        built.Header = block;
        built.Payload.assign(payload.begin(), payload.end());
        built.RecordedPayload = payload;
    }
    return input;
}

// A block as built: "name at pos, step", and what changed in it.
std::string Shown(const EditBlock& block)
{
    return block.Name + " " + std::to_string(block.Pos) + "+" + std::to_string(block.Step());
}

struct BuildCase {
    const char* What;
    std::function<void(BuildInput&)> Change;
    std::vector<std::string> Blocks;  // as built
    std::vector<std::string> Changes; // "name: kind kind..."
    std::string Error;                // the message when refused
};

// Standard(): boot 0x10000 at 0, maincode 0x20000 at 0x10000, logo 0x10000 at 0x30000 and
// rootfs 0x1B0000 at 0x40000, to the bound; payloads padded with 0xFF; aligned to 0x10000.
TEST(ImageBuild, LaysTheChainOutAgainAroundItsChangedPayloads)
{
    const auto payload = [](std::size_t size, std::uint8_t byte) { return std::vector<std::uint8_t>(size, byte); };
    const std::vector<std::string> standard = {"boot 0+65536", "maincode 65536+131072", "logo 196608+65536",
                                               "rootfs 262144+1769472"};
    const BuildCase cases[] = {
        {"nothing changed", [](BuildInput&) {}, standard, {}, ""},
        // A shorter payload is filled up to the old room with the block's padding byte.
        {"a shorter payload", [&](BuildInput& in) { in.Blocks[1].Payload = payload(100, 0x11), in.Blocks[1].Changed = true; },
         standard, {"maincode: payload"}, ""},
        // One byte more than its room: the block grows by a whole unit of the alignment,
        // the blocks after it move, and the last gives up as much of its padding.
        {"a longer payload", [&](BuildInput& in) { in.Blocks[2].Payload = payload(0x10000 - 64 + 1, 0x22), in.Blocks[2].Changed = true; },
         {"boot 0+65536", "maincode 65536+131072", "logo 196608+131072", "rootfs 327680+1703936"},
         {"logo: resized span length payload", "rootfs: moved resized span length"}, ""},
        {"a longer payload, the layout kept",
         [&](BuildInput& in) {
             in.Blocks[2].Payload = payload(0x10000 - 64 + 1, 0x22), in.Blocks[2].Changed = true;
             in.KeepLayout = true;
         },
         {}, {},
         "block 3 \"logo\" at 0x00030000: its payload of 0xFFC1 bytes does not fit in its room of 0xFFC0 bytes, and "
         "--keep-layout moves and resizes no block: 0x1 bytes are missing"},
        {"more growth than the last block's padding",
         [&](BuildInput& in) { in.Blocks[1].Payload = payload(0x1C0000, 0x33), in.Blocks[1].Changed = true; },
         {}, {},
         "block 2 grows the chain by 0x1B0000 bytes (whole units of the chain's alignment 0x10000), but the last block 4 "
         "\"rootfs\" at 0x00040000 has room for 0x1AFFC0 bytes of payload and holds 0x1B58 bytes before its trailing "
         "0xFF padding: 0x1B98 bytes are missing"},
        {"a text too long", [](BuildInput& in) { in.Blocks[0].Header.Version = "1.0.0-release-candidate"; }, {}, {},
         "block 1 \"boot\" at 0x00000000: the text \"1.0.0-release-candidate\" is 23 bytes long; a header holds at most 16"},
        // A length that is not the span stays as it was when the span changes.
        {"a length of its own",
         [&](BuildInput& in) {
             in.Blocks[2].Header.Length = 0x1234;
             in.Blocks[2].Payload = payload(0x10000, 0x22), in.Blocks[2].Changed = true;
         },
         {"boot 0+65536", "maincode 65536+131072", "logo 196608+131072", "rootfs 327680+1703936"},
         {"logo: resized span payload", "rootfs: moved resized span length"}, ""},
    };
    const std::vector<std::uint8_t> bytes = Build(Standard(), 100);
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.What);
        BuildInput input = InputOf(bytes);
        c.Change(input);
        if (!c.Error.empty()) {
            try {
                BuildImage(input);
                ADD_FAILURE() << "built";
            } catch (const EEditError& e) {
                EXPECT_EQ(std::string(e.what()), c.Error);
            }
            continue;
        }
        const BuildResult result = BuildImage(input);
        std::vector<std::string> blocks;
        for (const EditBlock& block : result.Blocks)
            blocks.push_back(Shown(block));
        EXPECT_EQ(blocks, c.Blocks);
        std::vector<std::string> changes;
        for (const BlockChange& change : result.Changes) {
            std::string shown = change.After.Name + ":";
            for (const std::string_view kind : change.Kinds())
                shown.append(" ").append(kind);
            changes.push_back(shown);
        }
        EXPECT_EQ(changes, c.Changes);
        ASSERT_EQ(result.Bytes.size(), bytes.size());
        if (c.Changes.empty()) {
            EXPECT_TRUE(result.Bytes == bytes);
        }
        // Each payload as given, then its block's padding byte up to its room; the tail follows.
        for (std::size_t i = 0; i < result.Blocks.size(); ++i) {
            const EditBlock& block = result.Blocks[i];
            const std::vector<std::uint8_t>& given = input.Blocks[i].Payload;
            const auto built = std::span(result.Bytes).subspan(block.Pos + HeaderSize, block.PayloadSize());
            const std::size_t kept = std::min(given.size(), built.size());
            EXPECT_TRUE(std::equal(built.begin(), built.begin() + static_cast<std::ptrdiff_t>(kept), given.begin())) << block.Name;
            EXPECT_TRUE(std::all_of(built.begin() + static_cast<std::ptrdiff_t>(kept), built.end(),
                                    [](std::uint8_t byte) { return byte == 0xFF; }))
                << block.Name;
            // A length equal to the span follows it; one of its own stays.
            EXPECT_EQ(block.Length, input.Blocks[i].Header.Length == input.Blocks[i].Header.Span ? block.Span
                                                                                                 : input.Blocks[i].Header.Length)
                << block.Name;
        }
        EXPECT_TRUE(std::equal(input.Tail.begin(), input.Tail.end(), result.Bytes.end() - static_cast<std::ptrdiff_t>(input.Tail.size())));
        // What was built reads back as built.
        EXPECT_NO_THROW(CheckBuiltImage(input, result));
    }
}

// With a scheme, the check values of changed and moved blocks are computed anew; without
// one, a changed block's non-zero bytes 12-15 are kept and said to be.
TEST(ImageBuild, ComputesTheCheckValuesOfWhatChangedOrMoved)
{
    const Scheme scheme{Crc::Zlib, Cover::Payload, true};
    std::vector<std::uint8_t> bytes = Build(Standard());
    Sign(bytes, Standard(), scheme);
    struct Case {
        const char* What;
        std::optional<CheckScheme> With;
        bool Matched;
    };
    const Case cases[] = {
        {"with the scheme", CheckScheme{CheckCrc::Zlib, CheckCover::Payload, CheckOrder::BigEndian}, true},
        {"without a scheme", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        BuildInput input = InputOf(bytes);
        input.Scheme = c.With;
        for (BuildBlock& block : input.Blocks)
            block.CheckMatches = c.Matched;
        input.Blocks[2].Payload.assign(0x10000, 0x44); // logo grows; rootfs moves
        input.Blocks[2].Changed = true;
        const BuildResult result = BuildImage(input);
        EXPECT_EQ(result.UnknownCheckValueKept, !c.With);
        EXPECT_TRUE(result.NotRecomputed.empty());
        for (std::size_t i = 0; i < result.Blocks.size(); ++i) {
            const EditBlock& block = result.Blocks[i];
            const std::uint32_t stored = BigEndian32(result.Bytes.data() + block.Pos + HeaderWord12Offset);
            const std::uint32_t value = ValueOf(result.Bytes, block.Pos, block.Span, block.Length, scheme);
            if (c.With || i < 2)
                EXPECT_EQ(stored, value) << block.Name; // recomputed, or unchanged where it was
            else
                EXPECT_EQ(stored, input.Blocks[i].Header.Word12) << block.Name; // kept
        }
        EXPECT_NO_THROW(CheckBuiltImage(input, result));
    }
}

} // namespace
