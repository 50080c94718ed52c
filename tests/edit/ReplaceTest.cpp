// One block replaced: every other block and the check values kept, and what cannot be done refused.
#include "EditFixture.h"

namespace {

// Replace with payloads of several sizes: the result verifies, and only what the rules
// move differs.
TEST_F(Edit, ReplaceKeepsEveryOtherBlockAndTheCheckValues)
{
    // Signing covers each whole extract here, header included, so a block whose header or payload
    // changes needs a new check value before the output can verify.
    auto bytes = Build(Standard(), 16);
    Sign(bytes, Standard(), {Crc::Mpeg2, Cover::WholeExtract, false});
    const std::string image = WriteImage(bytes);
    struct Case {
        const char* What;
        std::size_t Size;
        // The span has to hold the 64-byte header and the payload, in steps of 0x10000. A payload
        // of 0x10000 - 64 just fits the old span, while 0x10000 + 10 needs 0x1004A bytes and so
        // takes 0x20000.
        std::uint32_t NewSpan; // of logo
    };
    const Case cases[] = {
        {"smaller", 100, 0x10000},
        {"the same", 0x10000 - 64, 0x10000},
        {"larger, within the last block's padding", 0x10000 + 10, 0x20000},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.What);
        std::vector<std::uint8_t> payload(item.Size);
        // The values stay between 0 and 198, so no payload byte can pass for the 0xFF padding
        // checked below.
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i * 31 % 199);
        WriteFile(dir.File("payload.bin"), payload);
        quarnet::ReplaceRequest request = Request(image, "logo", 0, dir.File("payload.bin"), dir.File("out.bin"));
        request.Version = "2.0";
        const quarnet::PackReport report = quarnet::ReplaceBlock(request);
        // A wider logo also changes block 4: its start moves from 0x40000 to 0x50000 while its end
        // stays at 0x1F0000, so its span shrinks by 0x10000.
        EXPECT_EQ(Numbers(report.Changes),
                  (item.NewSpan == 0x10000 ? std::vector<std::uint32_t>{3} : std::vector<std::uint32_t>{3, 4}));
        const auto out = ReadFile(dir.File("out.bin"));
        // The iterator ranges below rely on equal sizes, so a different size ends the test here.
        ASSERT_EQ(out.size(), bytes.size());
        EXPECT_TRUE(Failures(quarnet::VerifyImage(dir.File("out.bin"))).empty());
        // Blocks 1 and 2 untouched, byte for byte.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 0x30000, out.begin()));
        // The new payload, then the padding up to the new span.
        const auto logo = out.begin() + 0x30000 + 64;
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), logo));
        // When the payload fills the span, both ends of this range are 0x40000 and there is no
        // padding to check.
        EXPECT_TRUE(std::all_of(logo + static_cast<std::ptrdiff_t>(payload.size()), out.begin() + 0x30000 + item.NewSpan,
                                [](std::uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(std::string(out.begin() + 0x30000 + 48, out.begin() + 0x30000 + 51), "2.0");
        // The last block keeps its data and its end, and the tail stays.
        const std::uint32_t rootfs = 0x30000 + item.NewSpan;
        // The comparison starts at byte 16 because the length, span and check value before it may
        // change when the block moves.
        EXPECT_TRUE(std::equal(bytes.begin() + 0x40000 + 16, bytes.begin() + 0x40000 + 64 + 7000, out.begin() + rootfs + 16));
        EXPECT_TRUE(std::equal(bytes.begin() + 0x1F0000, bytes.end(), out.begin() + 0x1F0000));
    }
}

TEST_F(Edit, ReplaceRefusesAPayloadTheLastBlockHasNoRoomFor)
{
    const std::string image = WriteImage(Build(Standard()));
    // With its header this payload needs 0x1C0040 bytes, which round up to a span of 0x1D0000.
    // Less the old 0x10000, that is the growth of 0x1C0000 in the message, more than the 0x1B0000
    // bytes rootfs spans.
    WriteFile(dir.File("payload.bin"), std::vector<std::uint8_t>(0x1C0000, 1));
    try {
        quarnet::ReplaceBlock(Request(image, "logo", 0, dir.File("payload.bin"), dir.File("out.bin")));
        ADD_FAILURE() << "not refused";
    } catch (const EEditError& error) {
        EXPECT_NE(std::string(error.what()).find("block 3 grows the chain by 0x1C0000 bytes"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
    struct stat info {};
    // The refusal must leave no output file behind, not even a partial one.
    EXPECT_NE(stat(dir.File("out.bin").c_str(), &info), 0);
}

TEST_F(Edit, ReplaceRefusesAnAmbiguousNameWithTheNumbersAndTheImageAsOutput)
{
    const std::string image = WriteImage(Build({{"boot", 0x10000, 1}, {"maincode", 0x10000, 1}, {"logo", 0x10000, 1},
                                                {"logo", 0x1C0000, 1}}));
    WriteFile(dir.File("payload.bin"), {1, 2, 3});
    try {
        quarnet::ReplaceBlock(Request(image, "logo", 0, dir.File("payload.bin"), dir.File("out.bin")));
        ADD_FAILURE() << "not refused";
    } catch (const EEditError& error) {
        EXPECT_NE(std::string(error.what()).find("blocks 3, 4"), std::string::npos) << error.what();
    }
    // Number 4 settles which logo is meant, so the output path is what gets refused.
    EXPECT_THROW(quarnet::ReplaceBlock(Request(image, "", 4, dir.File("payload.bin"), image)),
                 EFCreateError);
    std::error_code noLinks; // Wine may make none
    std::filesystem::create_symlink(image, dir.File("link.bin"), noLinks);
    if (!noLinks) {
        // The link has another path but leads to the same file, so comparing path texts would not
        // catch it.
        EXPECT_THROW(quarnet::ReplaceBlock(Request(image, "", 4, dir.File("payload.bin"), dir.File("link.bin"))),
                     EFCreateError);
    }
}

} // namespace
