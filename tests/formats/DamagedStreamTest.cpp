/*
 * Feeds damaged, cut and hand-broken bytes to the format finder, the decoder and the payload
 * check, and expects them to agree on what is wrong. The streams come from FormatSamples, mostly
 * with 0xFF padding appended so that the end of the data and the end of the payload differ. A
 * stream damaged in its body must keep its format and fail, with an offset unless it merely ran
 * out; one with a broken header field must lose its format. The payload check turns such findings
 * into a verdict whose text starts with the format's name, and an expired deadline gives the
 * verdict of not checked.
 */
#include "FormatSamples.h"

#include "formats/FormatEnd.h"
#include "formats/StreamDecoder.h"
#include "formats/StreamEnds.h"
#include "formats/StreamHeaders.h"
#include "formats/PayloadCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <stdexcept>
#include <string>

using FormatSamples::Bytes;
using FormatSamples::With;
using namespace quarnet;

namespace {

// A damaged stream is still of its format: its header says so. The library's rejection is
// corruption at a byte no earlier than the damage, the data's end is unknown (the padding
// rule gives it), and unpacking it fails, however soon the damage comes.
TEST(DamagedStreamTest, ADamagedStreamIsCorruptOrCutShortNeverNoFormat)
{
    for (const FormatSamples::Damaged& damaged : FormatSamples::DamagedStreams()) {
        SCOPED_TRACE(damaged.Format + ", " + damaged.Damage);
        // The 300 padding bytes separate the two ends: a data end taken from the payload's last
        // byte would be 300 too far.
        const Bytes payload = With(damaged.Data, 300, 0xFF);
        const std::optional<FormatEnd> end = FindFormatEnd(payload);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(FormatName(end->Format), damaged.Format);
        EXPECT_EQ(FormatName(CompressedFormatOf(payload)), damaged.Format);
        // lzma-alone has no check value: a damaged stream may run on until its bytes end.
        if (damaged.CutShort() || (damaged.Format == "lzma-alone" && end->Truncated)) {
            // A stream that ran out has no wrong byte to point at, so being truncated and being
            // corrupt exclude each other here.
            EXPECT_TRUE(end->Truncated);
            EXPECT_FALSE(end->Corrupt.has_value());
        } else {
            ASSERT_TRUE(end->Corrupt.has_value());
            // What comes before the changed byte is intact, so the offset may not precede it; nor
            // may it lie in the padding after the stream.
            EXPECT_GE(end->Corrupt->Offset, damaged.At);
            EXPECT_LE(end->Corrupt->Offset, damaged.Data.size());
            EXPECT_FALSE(end->Corrupt->Message.empty());
            const DataEnd data = FindDataEnd(payload);
            EXPECT_EQ(data.End, damaged.Data.size()); // all but the padding
            EXPECT_TRUE(data.Format && data.Format->Corrupt);
        }
        try {
            // The sink drops its output. A decoder may deliver good pieces before it meets the
            // damage, so the exception alone tells that unpacking failed.
            Unpack(*FormatNamed(damaged.Format), payload, [](std::span<const std::uint8_t>) {});
            ADD_FAILURE() << "a damaged stream was unpacked";
        } catch (const EUnpackError& error) {
            // rfind with start position 0 can match at the front alone, which makes this a
            // starts-with test.
            EXPECT_EQ(std::string(error.what()).rfind(damaged.Format + ": ", 0), 0u) << error.what();
            // The exception carries an offset exactly when FindFormatEnd reported corruption, so a
            // cut stream throws without one.
            EXPECT_EQ(error.Error().has_value(), end->Corrupt.has_value()) << error.what();
            if (error.Error()) {
                EXPECT_EQ(error.Error()->Offset, end->Corrupt->Offset);
            }
        }
    }
}

// Each header is read strictly: a single wrong field makes the bytes no stream of it.
TEST(DamagedStreamTest, StrictHeadersRefuseEveryBrokenField)
{
    const Bytes text = FormatSamples::TextEndingIn(3000, 'x', 1);
    // gzip with a name, a comment and the header CRC, laid out by hand around zlib's deflate data.
    const Bytes plain = FormatSamples::Gzip(text);
    // The flags, 0x1E together, announce a header CRC, an extra field, a name and a comment. The
    // time bytes 1, 2, 3, 4 read little-endian as 0x04030201; XFL is 2, and the extra length 2
    // covers "XY". These are 18 bytes, so the CRC sits at offset 18 and the whole header takes 20.
    Bytes named = {0x1F, 0x8B, 0x08, 0x02 | 0x04 | 0x08 | 0x10, 1, 2, 3, 4, 2, 3, 2, 0, 'X', 'Y', 'a', 0, 'c', 0};
    const uLong crc = crc32(0, named.data(), static_cast<uInt>(named.size()));
    // The header CRC is the low half of the CRC-32 of the bytes before it, low byte first.
    named.push_back(static_cast<std::uint8_t>(crc));
    named.push_back(static_cast<std::uint8_t>(crc >> 8));
    // zlib's own header has no optional fields and takes 10 bytes, so the deflate data and the
    // trailer are reused from offset 10.
    named.insert(named.end(), plain.begin() + 10, plain.end());
    const std::optional<GzipHeaderFields> fields = ReadGzipHeader(named);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->Name, "a");
    EXPECT_EQ(fields->Comment, "c");
    EXPECT_EQ(fields->Extra, "XY");
    EXPECT_EQ(fields->Mtime, 0x04030201u);
    EXPECT_EQ(fields->Xfl, 2);
    EXPECT_EQ(fields->Size, 20u);
    EXPECT_EQ(FindFormatEnd(named)->End, named.size());

    const auto changed = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    // One field is wrong in each entry. The extra field claims 0x7FFF bytes where two follow; 225
    // is one more than the largest valid LZMA properties byte, (4 * 5 + 4) * 9 + 8 = 224; offset
    // 13 is the first range coder byte, right after the 13-byte header.
    const std::vector<std::pair<std::string, Bytes>> broken = {
        {"gzip: method 7", changed(plain, 2, 7)},
        {"gzip: a reserved flag", changed(plain, 3, 0x20)},
        {"gzip: the header CRC", changed(named, 18, static_cast<std::uint8_t>(named[18] ^ 1))},
        {"gzip: an extra field past the end", Bytes{0x1F, 0x8B, 8, 4, 0, 0, 0, 0, 0, 3, 0xFF, 0x7F, 1, 2}},
        {"gzip: a name with no end", Bytes{0x1F, 0x8B, 8, 8, 0, 0, 0, 0, 0, 3, 'n', 'a', 'm', 'e'}},
        {"xz: the flags' CRC", changed(FormatSamples::Xz(text), 8, 0)},
        {"bzip2: block size 0", changed(FormatSamples::Bzip2(text), 3, '0')},
        {"bzip2: no block magic", changed(FormatSamples::Bzip2(text), 4, 0)},
        {"zstd: the reserved descriptor bit", changed(FormatSamples::Zstd(text), 4, static_cast<std::uint8_t>(FormatSamples::Zstd(text)[4] | 0x08))},
        {"lzma-alone: properties 225", changed(FormatSamples::LzmaAlone(text), 0, 225)},
        {"lzma-alone: a dictionary of 3 x 2^20 + 1", changed(FormatSamples::LzmaAlone(text), 1, 1)},
        {"lzma-alone: a range coder not starting at 0", changed(FormatSamples::LzmaAlone(text), 13, 1)},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CompressedFormatOf(bytes), Format::None);
        const std::optional<FormatEnd> end = FindFormatEnd(bytes);
        // A find of some uncompressed format is tolerated; the broken header must just not count
        // as a compressed stream.
        EXPECT_TRUE(!end || !IsCompressedFormat(end->Format)) << FormatName(end->Format);
    }
}

} // namespace

namespace {

// verify's payload check: every sample of every format holds; each damaged stream, and
// each header format with a check value or bound broken, fails, naming its format.
TEST(PayloadCheckTest, EverySampleHoldsAndEveryDamageFails)
{
    for (const FormatSamples::Sample& sample : FormatSamples::Made()) {
        SCOPED_TRACE(sample.Name);
        const std::optional<PayloadCheck> check = CheckPayload(With(sample.Data, 100, 0xFF));
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->How, PayloadCheck::Holds) << check->Text;
        EXPECT_EQ(FormatName(check->Format), sample.Format);
    }
    for (const FormatSamples::Damaged& damaged : FormatSamples::DamagedStreams()) {
        SCOPED_TRACE(damaged.Format + ", " + damaged.Damage);
        const std::optional<PayloadCheck> check = CheckPayload(With(damaged.Data, 100, 0xFF));
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->How, PayloadCheck::Fails) << check->Text;
        EXPECT_EQ(check->Text.rfind(damaged.Format + ": ", 0), 0u) << check->Text;
    }
    // Samples are looked up by their exact name in Made(), so renaming one there makes this throw
    // instead of quietly testing nothing.
    const auto sampleOf = [](const std::string& name) {
        for (const FormatSamples::Sample& sample : FormatSamples::Made())
            if (sample.Name == name)
                return sample.Data;
        throw std::runtime_error(name);
    };
    const auto flipped = [](Bytes bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };
    const Bytes png = sampleOf("PNG");
    const Bytes jffs2 = sampleOf("JFFS2 LE over two erase blocks");
    const Bytes cramfs = sampleOf("cramfs LE");
    const Bytes jpeg = sampleOf("JPEG");
    const Bytes squashfs = sampleOf("squashfs 4 LE");
    // These go in without padding. The png offset skips the 8-byte signature and the chunk's
    // length and type, landing in IHDR's data; the jffs2 one skips the 12-byte clean marker and
    // lands in the next node's type. The squashfs sample still states 1000 bytes but has 990.
    const std::vector<std::pair<std::string, Bytes>> broken = {
        {"png: a chunk's data", flipped(png, 8 + 8 + 2)},
        {"jffs2: the second node's header", flipped(jffs2, 12 + 2)},
        {"cramfs: a byte past the superblock", flipped(cramfs, cramfs.size() - 1)},
        {"jpeg: cut before EOI", Bytes(jpeg.begin(), jpeg.end() - 2)},
        {"squashfs: bytes_used past the payload", Bytes(squashfs.begin(), squashfs.end() - 10)},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        const std::optional<PayloadCheck> check = CheckPayload(bytes);
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->How, PayloadCheck::Fails) << check->Text;
        // The expected prefix is cut from the case's own name, so "png: a chunk's data" requires a
        // text starting with "png:". New cases must begin with the format's name and a colon.
        EXPECT_EQ(check->Text.rfind(name.substr(0, name.find(':') + 1), 0), 0u) << check->Text;
    }
    EXPECT_FALSE(CheckPayload(FormatSamples::TextEndingIn(500, 'x', 1)).has_value());
}

// A stream the bound stops (here a deadline already passed) is not checked, and says so.
TEST(PayloadCheckTest, AStreamPastTheBoundIsNotChecked)
{
    // Four MiB of zeros unpack to more than one piece of output, so the expired deadline stops the
    // decoding before the end is reached.
    const Bytes packed = FormatSamples::Gzip(Bytes(4u << 20, 0));
    const std::optional<PayloadCheck> check = CheckPayload(packed, std::chrono::steady_clock::now());
    ASSERT_TRUE(check.has_value());
    EXPECT_EQ(check->How, PayloadCheck::NotChecked) << check->Text;
}

} // namespace
