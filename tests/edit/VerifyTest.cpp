// Images checked whole: the check value scheme recognised, and each block it does not match failed.
#include "EditFixture.h"

namespace {

TEST_F(Edit, VerifyRecognisesEachScheme)
{
    for (const quarnet::CheckScheme scheme : quarnet::AllCheckSchemes()) {
        SCOPED_TRACE(quarnet::SchemeId(scheme));
        const Scheme local{scheme.Crc == quarnet::CheckCrc::Zlib ? Crc::Zlib : Crc::Mpeg2,
                           scheme.Cover == quarnet::CheckCover::Payload    ? Cover::Payload
                           : scheme.Cover == quarnet::CheckCover::FromName ? Cover::FromName
                                                                           : Cover::WholeExtract,
                           scheme.Order == quarnet::CheckOrder::BigEndian};
        auto bytes = Build(Standard(), 16);
        Sign(bytes, Standard(), local);
        const quarnet::VerifyReport report = quarnet::VerifyImage(WriteImage(bytes));
        EXPECT_TRUE(report.AllHold());
        EXPECT_EQ(SchemeFinding(report).Text,
                  "bytes 12-15 hold the " + quarnet::SchemeText(scheme) + ": all 4 blocks with a value match");
    }
}

TEST_F(Edit, VerifyReportsACorruptedPayloadByte)
{
    auto bytes = Build(Standard());
    Sign(bytes, Standard(), {Crc::Zlib, Cover::Payload, false});
    bytes[0x10000 + 64 + 1234] ^= 0x01;
    const auto failures = Failures(quarnet::VerifyImage(WriteImage(bytes)));
    ASSERT_EQ(failures.size(), 1U);
    const std::uint32_t stored = std::uint32_t{bytes[0x10000 + 12]} | std::uint32_t{bytes[0x10000 + 13]} << 8 |
                                 std::uint32_t{bytes[0x10000 + 14]} << 16 | std::uint32_t{bytes[0x10000 + 15]} << 24;
    const std::uint32_t computed = ValueOf(bytes, 0x10000, 0x20000, 0x20000, {Crc::Zlib, Cover::Payload, false});
    EXPECT_EQ(failures[0].Text, fmt::format("block 2 \"maincode\" at 0x00010000: bytes 12-15 do not hold its check value: "
                                            "they hold 0x{:08X}, its check value is 0x{:08X}", stored, computed));
    EXPECT_EQ(failures[0].Block, 2U);
    EXPECT_EQ(failures[0].Stored, stored);
    EXPECT_EQ(failures[0].Computed, computed);
}

// The recognition rule over the four standard blocks signed with CRC-32/MPEG-2 of the
// payload: only blocks whose bytes 12-15 are not all zero count, and the scheme must match
// at least two of them and more than half; then every one it does not match fails.
struct RecognitionCase {
    const char* What;
    std::vector<std::uint32_t> Damaged; // positions of blocks whose payload is changed after signing
    std::vector<std::uint32_t> Zeroed;  // positions of blocks whose bytes 12-15 are set to zero
    bool EndsInOwnCrc = false;          // the first block's payload ends in its own CRC, so its CRC is 0
    bool Recognised = false;
    std::vector<std::string> Failures;
};

TEST_F(Edit, VerifyRecognisesTheSchemeByTheValuedBlocksAndFailsEachItDoesNotMatch)
{
    const std::string third = "block 3 \"logo\" at 0x00030000: bytes 12-15 do not hold its check value";
    const std::string fourth = "block 4 \"rootfs\" at 0x00040000: bytes 12-15 do not hold its check value";
    const RecognitionCase cases[] = {
        {"intact", {}, {}, false, true, {}},
        {"one of four damaged", {0x30000}, {}, false, true, {third}},
        {"two of four damaged: not more than half", {0x30000, 0x40000}, {}, false, false, {}},
        {"a zero value holds none", {}, {0x10000}, false, true, {}},
        {"one damaged of three valued", {0x30000}, {0x10000}, false, true, {third}},
        {"one damaged of two valued: fewer than two match", {0x30000}, {0x10000, 0x40000}, false, false, {}},
        {"a zero value whose CRC is 0 does not count", {0x30000, 0x40000}, {0}, true, false, {}},
    };
    const Scheme scheme{Crc::Mpeg2, Cover::Payload, true};
    for (const RecognitionCase& item : cases) {
        SCOPED_TRACE(item.What);
        auto bytes = Build(Standard());
        if (item.EndsInOwnCrc) {
            const std::uint32_t end = Standard()[0].Span;
            const std::uint32_t crc = Mpeg2Bitwise(bytes.data() + 64, end - 64 - 4);
            for (std::uint32_t i = 0; i < 4; ++i)
                bytes[end - 4 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            ASSERT_EQ(Mpeg2Bitwise(bytes.data() + 64, end - 64), 0U);
        }
        Sign(bytes, Standard(), scheme);
        for (const std::uint32_t pos : item.Damaged)
            bytes[pos + 64 + 10] ^= 0x01;
        for (const std::uint32_t pos : item.Zeroed)
            PutValue(bytes, pos, 0, true);
        std::filesystem::remove(dir.File("image.bin"));
        const quarnet::VerifyReport report = quarnet::VerifyImage(WriteImage(bytes));
        EXPECT_EQ(SchemeFinding(report).Text == "no check value recognised in bytes 12-15", !item.Recognised);
        std::vector<std::string> failures;
        for (const auto& failure : Failures(report))
            failures.push_back(failure.Text.substr(0, failure.Text.find(": they hold")));
        EXPECT_EQ(failures, item.Failures);
        EXPECT_EQ(report.AllHold(), item.Failures.empty());
    }
}

TEST_F(Edit, VerifySaysNoCheckValueForRandomBytes)
{
    auto bytes = Build(Standard());
    std::uint32_t seed = 12345;
    for (const std::uint32_t pos : {0U, 0x10000U, 0x30000U, 0x40000U}) {
        for (int i = 0; i < 4; ++i) {
            seed = seed * 1103515245U + 12345U;
            bytes[pos + 12 + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(seed >> 16);
        }
    }
    const quarnet::VerifyReport report = quarnet::VerifyImage(WriteImage(bytes));
    EXPECT_TRUE(report.AllHold());
    EXPECT_EQ(SchemeFinding(report).Status, FindingStatus::Note);
    EXPECT_EQ(SchemeFinding(report).Text, "no check value recognised in bytes 12-15");
}

} // namespace

namespace {

// 256 adjacent blocks up to the bound, each BlockLength reaching the end of the file and
// each holding the CRC-32 of those bytes from byte 16 (from the last block back): every
// value is right, and checking them all would sum 256 MiB of overlapping stretches.
std::vector<std::uint8_t> OverlappingCheckStretches()
{
    constexpr std::uint32_t Span = 0x1F00;
    constexpr std::uint32_t Size = 0x200000;
    std::vector<std::pair<std::string, std::uint32_t>> blocks;
    for (int i = 0; i < 256; ++i)
        blocks.emplace_back(i == 1 ? std::string("maincode") : fmt::format("b{}", i), Span);
    ImageBuilder image = ImageBuilder::Chain(blocks, Size);
    for (std::uint32_t pos = 0; pos < 256 * Span; pos += Span)
        image.PutBE32(pos + 4, Size - pos - 16);
    for (std::uint32_t pos = 255 * Span;; pos -= Span) {
        const std::vector<std::uint8_t>& bytes = image.Bytes();
        image.PutBE32(pos + 12, static_cast<std::uint32_t>(crc32(0, bytes.data() + pos + 16, Size - pos - 16)));
        if (pos == 0)
            break;
    }
    return image.Bytes();
}

TEST_F(Edit, CheckValuesPastTheBytesCheckedPerImageAreNotCheckedAndNotFailed)
{
    const std::vector<std::uint8_t> bytes = OverlappingCheckStretches();
    const std::string image = WriteImage(bytes);
    const quarnet::VerifyReport report = quarnet::VerifyImage(image);
    bool recognised = false;
    bool notChecked = false;
    for (const quarnet::VerifyFinding& finding : report.Findings) {
        if (finding.Check != "check-value")
            continue;
        EXPECT_NE(finding.Status, FindingStatus::Fails) << finding.Text;
        recognised = recognised || finding.Text.find("of BlockLength bytes from byte 16") != std::string::npos;
        notChecked = notChecked || (finding.Status == FindingStatus::Note &&
                                    finding.Text.find("blocks not checked") != std::string::npos);
    }
    EXPECT_TRUE(recognised);
    EXPECT_TRUE(notChecked);

    // Unchanged, pack gives the same bytes. Told that every value matched, it has more
    // values to compute than it may afford: those past the bound are kept, and named.
    bool identical = false;
    EXPECT_EQ(RoundTrip(bytes, &identical), bytes);
    EXPECT_TRUE(identical);
    std::string manifest = Text(dir.File("parts/manifest.json"));
    for (std::size_t at; (at = manifest.find("\"check_value_matches\": false")) != std::string::npos;)
        manifest.replace(at, 29, "\"check_value_matches\": true");
    Put(dir.File("parts/manifest.json"), manifest);
    const quarnet::PackReport packed = quarnet::PackFolder(dir.File("parts"), dir.File("out.bin"));
    EXPECT_FALSE(packed.NotRecomputed.empty());
    EXPECT_EQ(ReadFile(dir.File("out.bin")), bytes);
}

} // namespace
