#include "FormatSamples.h"

#include "formats/FormatEnd.h"
#include "formats/HeaderEnds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using FormatSamples::Bytes;
using FormatSamples::With;
using namespace quarnet;

namespace {

// Each format's name gives the format back, and no other text gives one: the manifest reads
// its names so.
TEST(FormatNameTest, EachNameGivesItsFormatBackAndNoOtherTextDoes)
{
    for (std::size_t i = 1; i <= FormatNames.size(); ++i) {
        const auto format = static_cast<Format>(i);
        SCOPED_TRACE(std::string(FormatName(format)));
        EXPECT_FALSE(FormatName(format).empty());
        EXPECT_EQ(FormatNamed(FormatName(format)), format);
    }
    EXPECT_EQ(FormatName(Format::None), "");
    for (const std::string_view other : {"", "GZIP", "gzip ", "lzma", "zlib", "none"})
        EXPECT_FALSE(FormatNamed(other).has_value()) << other;
    EXPECT_EQ(FormatName(Format::LzmaAlone), "lzma-alone");
    EXPECT_TRUE(IsCompressedFormat(Format::Zstd));
    EXPECT_FALSE(IsCompressedFormat(Format::Png));
    EXPECT_FALSE(IsCompressedFormat(Format::None));
}

struct Padding {
    std::size_t Count;
    std::uint8_t Value;
};

void ExpectEndsAtItsLength(const FormatSamples::Sample& sample)
{
    for (const Padding padding : {Padding{0, 0}, Padding{3, 0x00}, Padding{37, 0x00}, Padding{3, 0xFF},
                                  Padding{4096, 0xFF}}) {
        SCOPED_TRACE(sample.Name + ", padding " + std::to_string(padding.Count) + " x " +
                     std::to_string(padding.Value));
        const Bytes payload = With(sample.Data, padding.Count, padding.Value);
        const auto end = FindFormatEnd(payload);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(FormatName(end->Format), sample.Format);
        EXPECT_EQ(end->End, sample.Data.size());
        EXPECT_FALSE(end->Truncated);
        const DataEnd data = FindDataEnd(payload);
        EXPECT_EQ(data.End, sample.Data.size());
        EXPECT_FALSE(data.MayHaveCutData);
    }
}

TEST(FormatEndTest, DataMadeInCodeEndsAtItsOwnLengthWhateverPaddingFollows)
{
    for (const auto& sample : FormatSamples::Made())
        ExpectEndsAtItsLength(sample);
}

TEST(FormatEndTest, DataMadeByTheFormatsToolsEndsAtItsOwnLength)
{
#ifdef _WIN32
    GTEST_SKIP() << "the tools are Debian's programs";
#endif
    std::vector<std::string> missing;
    const auto samples = FormatSamples::FromTools(missing);
    for (const auto& sample : samples)
        ExpectEndsAtItsLength(sample);
    if (!missing.empty()) {
        std::string names;
        for (const auto& name : missing)
            names += " " + name;
        GTEST_SKIP() << "not installed:" << names;
    }
}

// The padding rule alone cut these: the gzip size field's zeros, the ELF section table's
// zeros, JFFS2's own 0xFF.
TEST(FormatEndTest, PaddingRuleWouldHaveCutTheDataItsFormatKeeps)
{
    for (const auto& sample : FormatSamples::Made()) {
        if (sample.Data.back() != 0x00 && sample.Data.back() != 0xFF)
            continue;
        SCOPED_TRACE(sample.Name);
        const Bytes payload = With(sample.Data, 100, sample.Data.back());
        EXPECT_LT(PaddingEnd(payload), sample.Data.size());
        EXPECT_EQ(FindDataEnd(payload).End, sample.Data.size());
    }
}

TEST(FormatEndTest, DataCutShortIsTruncatedAndNeverReadBeyond)
{
    for (const auto& sample : FormatSamples::Made()) {
        for (const std::size_t cut : {sample.Data.size() - 5, sample.Data.size() * 3 / 4}) {
            if (sample.Format == "jffs2" && cut != sample.Data.size() - 5)
                continue; // falls within the erase block's padding: the data before it is whole
            SCOPED_TRACE(sample.Name + " cut to " + std::to_string(cut));
            // a copy of exactly the cut length, so that a read past it is a fault under ASan
            const Bytes payload(sample.Data.begin(), sample.Data.begin() + static_cast<std::ptrdiff_t>(cut));
            const auto end = FindFormatEnd(payload);
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(FormatName(end->Format), sample.Format);
            EXPECT_TRUE(end->Truncated);
            EXPECT_EQ(end->End, cut);
            EXPECT_FALSE(end->UnpackedSize.has_value());
        }
    }
}

TEST(FormatEndTest, CompressedStreamsTellTheSizeTheyUnpackTo)
{
    const Bytes text = FormatSamples::TextEndingIn(70000, 0x00, 10);
    struct Case {
        std::string Format;
        Bytes Packed;
        bool Stated;
    };
    const std::vector<Case> cases = {
        {"gzip", FormatSamples::Gzip(text), false},        {"xz", FormatSamples::Xz(text), false},
        {"lzma-alone", FormatSamples::LzmaAlone(text), false}, {"bzip2", FormatSamples::Bzip2(text), false},
        {"zstd", FormatSamples::Zstd(text), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        const auto end = FindFormatEnd(With(c.Packed, 64, 0x00));
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(FormatName(end->Format), c.Format);
        EXPECT_EQ(end->UnpackedSize, text.size());
        EXPECT_EQ(end->UnpackedSizeStated, c.Stated);
    }
}

TEST(FormatEndTest, BytesOfNoKnownFormatFallBackToThePaddingRule)
{
    Bytes notElf = {0x7F, 'E', 'L', 'F', 9, 9};
    // An ELF header that points at no table: nothing tells where what follows it ends.
    Bytes elfAlone = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    elfAlone.resize(52 + 20, 0x00);
    elfAlone.back() = 0x5A;
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"text", FormatSamples::TextEndingIn(300, 'x', 1)},
        {"ELF magic with no valid class", notElf},
        {"an ELF header with no tables, then code", elfAlone},
        {"squashfs magic, unknown version", Bytes{'h', 's', 'q', 's', 0, 0, 0, 0}},
        {"a JFFS2 node with a wrong header CRC", Bytes{0x85, 0x19, 0x03, 0x20, 0x0C, 0, 0, 0, 0xB1, 0xB0, 0x1E, 0xE5}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindFormatEnd(bytes).has_value());
        const DataEnd data = FindDataEnd(With(bytes, 10, 0xFF));
        EXPECT_EQ(data.End, bytes.size());
        EXPECT_TRUE(data.MayHaveCutData);
    }
    EXPECT_FALSE(FindDataEnd(Bytes{1, 2, 3}).MayHaveCutData);
    EXPECT_FALSE(FindDataEnd(Bytes(100, 0xFF)).MayHaveCutData); // all padding: no data to lose
}

TEST(FormatEndTest, GzipMembersEndWhereTheNextIsNoMember)
{
    const Bytes member = FormatSamples::Gzip(FormatSamples::TextEndingIn(500, 0x00, 4));
    Bytes bytes = member;
    for (const int b : {0x1F, 0x8B, 0x08, 0x00, 0x00})
        bytes.push_back(static_cast<std::uint8_t>(b)); // a gzip magic followed by garbage: not data
    bytes.insert(bytes.end(), 20, 0x00);
    const auto end = FindFormatEnd(bytes);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->End, member.size());
}

// The clean marker that every JFFS2 erase block starts with, as flash dumps show it.
TEST(FormatEndTest, Jffs2HeaderCrcIsTheKernelsSeedZeroCrc)
{
    const Bytes cleanMarker = {0x85, 0x19, 0x03, 0x20, 0x0C, 0x00, 0x00, 0x00};
    EXPECT_EQ(Jffs2HeaderCrc(cleanMarker), 0xE41EB0B1u);
    EXPECT_EQ(FormatSamples::BitwiseJffs2Crc(cleanMarker.data(), cleanMarker.size()), 0xE41EB0B1u);
}

// Streams of zeros unpack to far more than 1100 times their size: decoding gives up after
// a bounded amount of output, and the bytes are still of their format, their end not
// found. The data then ends by the padding rule.
TEST(FormatEndTest, AStreamPastTheOutputBudgetKeepsItsFormatWithItsEndNotFound)
{
    const Bytes zeros(8u << 20, 0x00);
    const std::vector<std::pair<std::string, Bytes>> bombs = {
        {"xz", FormatSamples::Xz(zeros)},
        {"lzma-alone", FormatSamples::LzmaAlone(zeros)},
        {"bzip2", FormatSamples::Bzip2(zeros)},
    };
    for (const auto& [format, bomb] : bombs) {
        SCOPED_TRACE(format);
        ASSERT_LT(bomb.size() * MaxUnpackedPerPackedByte + (1u << 20), zeros.size());
        for (const std::uint8_t padding : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            const Bytes payload = With(bomb, 300, padding);
            const auto end = FindFormatEnd(payload);
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(FormatName(end->Format), format);
            EXPECT_TRUE(end->EndNotFound);
            EXPECT_FALSE(end->Truncated);
            EXPECT_EQ(end->End, payload.size());
            EXPECT_FALSE(end->UnpackedSize.has_value());
            const DataEnd data = FindDataEnd(payload);
            ASSERT_TRUE(data.Format.has_value());
            EXPECT_TRUE(data.Format->EndNotFound);
            EXPECT_EQ(data.End, PaddingEnd(payload));
            EXPECT_TRUE(data.MayHaveCutData);
        }
    }
}

// A deadline that has passed stops each decoder at its first piece of output (the streams
// here unpack to more than one): the format is kept, the end is not found. zstd decodes
// nothing to find its end, so it needs no deadline.
TEST(FormatEndTest, ADeadlineStopsTheDecodingWithTheFormatKnown)
{
    const Bytes text = FormatSamples::TextEndingIn(300000, 'x', 1);
    const DecodeDeadline passed = std::chrono::steady_clock::now();
    for (const Bytes& packed : {FormatSamples::Gzip(text), FormatSamples::Xz(text), FormatSamples::LzmaAlone(text),
                                FormatSamples::Bzip2(text), FormatSamples::Zstd(text)}) {
        const auto whole = FindFormatEnd(packed);
        ASSERT_TRUE(whole.has_value());
        SCOPED_TRACE(std::string(FormatName(whole->Format)));
        const auto stopped = FindFormatEnd(packed, passed);
        ASSERT_TRUE(stopped.has_value());
        EXPECT_EQ(stopped->Format, whole->Format);
        EXPECT_EQ(stopped->EndNotFound, whole->Format != Format::Zstd);
        EXPECT_EQ(FindDataEnd(packed, passed).End, stopped->EndNotFound ? PaddingEnd(packed) : packed.size());
    }
}

} // namespace
