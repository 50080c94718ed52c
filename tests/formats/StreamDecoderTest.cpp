#include "FormatSamples.h"

#include "formats/FormatEnd.h"
#include "formats/StreamDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FormatSamples::Bytes;
using namespace quarnet;

namespace {

struct Packer {
    const char* Format;
    Bytes (*Pack)(const Bytes&);
};

const Packer Packers[] = {
    {"gzip", FormatSamples::Gzip},   {"xz", FormatSamples::Xz},     {"lzma-alone", FormatSamples::LzmaAlone},
    {"bzip2", FormatSamples::Bzip2}, {"zstd", FormatSamples::Zstd},
};

// Text and bytes of every value, larger than one 64 KiB piece of output.
Bytes Original()
{
    Bytes bytes = FormatSamples::TextEndingIn(150000, 'x', 1);
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    return bytes;
}

Bytes UnpackAll(std::string_view format, const Bytes& packed, std::size_t* largestPiece = nullptr)
{
    Bytes out;
    const Unpacked unpacked = Unpack(*FormatNamed(format), packed, [&](std::span<const std::uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        if (largestPiece != nullptr)
            *largestPiece = std::max(*largestPiece, piece.size());
    });
    EXPECT_EQ(unpacked.Produced, out.size());
    return out;
}

TEST(StreamDecoderTest, EachFormatUnpacksToTheOriginalBytesInBoundedPieces)
{
    const Bytes original = Original();
    for (const Packer& packer : Packers) {
        SCOPED_TRACE(packer.Format);
        const Bytes packed = packer.Pack(original);
        ASSERT_EQ(FormatName(FindFormatEnd(packed)->Format), packer.Format);
        EXPECT_TRUE(IsCompressedFormat(*FormatNamed(packer.Format)));
        std::size_t largest = 0;
        EXPECT_EQ(UnpackAll(packer.Format, packed, &largest), original);
        EXPECT_LE(largest, 64u * 1024);
    }
}

// The decoders hand their output on in pieces of 64 KiB: a stream whose output ends at a
// piece's end (zstd's last call then fills the piece exactly and returns 0) is as whole as
// one that ends inside a piece, alone or followed by padding.
TEST(StreamDecoderTest, EveryFormatUnpacksOutputThatEndsAtAPiecesEdge)
{
    for (const std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{3 * 65536}}) {
        Bytes original(size);
        for (std::size_t i = 0; i < size; ++i)
            original[i] = static_cast<std::uint8_t>(i % 251 + i / 4096);
        for (const Packer& packer : Packers) {
            SCOPED_TRACE(std::string(packer.Format) + " of " + std::to_string(size) + " bytes");
            const Bytes packed = packer.Pack(original);
            Bytes padded(packed);
            padded.insert(padded.end(), 300, 0xFF);
            for (const Bytes* payload : std::initializer_list<const Bytes*>{&packed, &padded}) {
                ASSERT_EQ(FindFormatEnd(*payload)->End, packed.size());
                EXPECT_FALSE(FindFormatEnd(*payload)->Truncated);
                EXPECT_EQ(UnpackAll(packer.Format, *payload), original);
            }
        }
    }
}

// Streams back to back, as FindFormatEnd counts them into one payload's data.
TEST(StreamDecoderTest, ConcatenatedStreamsUnpackToBothOriginals)
{
    const Bytes first = FormatSamples::TextEndingIn(5000, 'a', 1);
    const Bytes second = FormatSamples::TextEndingIn(7000, 'b', 1);
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    for (const Packer& packer : Packers) {
        if (std::string_view(packer.Format) == "lzma-alone")
            continue; // one stream only: its format has no way to tell a second one
        SCOPED_TRACE(packer.Format);
        Bytes packed = packer.Pack(first);
        const Bytes more = packer.Pack(second);
        packed.insert(packed.end(), more.begin(), more.end());
        ASSERT_EQ(FindFormatEnd(packed)->End, packed.size());
        EXPECT_EQ(UnpackAll(packer.Format, packed), both);
    }
}

// Unpack is given the whole payload: it ends where FindFormatEnd says the data does, before
// the padding, and before a later stream whose data turns to garbage, whose output never
// reaches the sink.
TEST(StreamDecoderTest, UnpackStopsWhereTheDataEndsAndTellsWhere)
{
    const Bytes first = FormatSamples::TextEndingIn(100000, 'a', 1);
    for (const Packer& packer : Packers) {
        SCOPED_TRACE(packer.Format);
        const Bytes packed = packer.Pack(first);
        Bytes garbage = packer.Pack(FormatSamples::TextEndingIn(100000, 'b', 1));
        for (std::size_t i = garbage.size() / 3; i < garbage.size(); ++i)
            garbage[i] = static_cast<std::uint8_t>(i * 31);
        // zstd's frames end by their block headers, which the garbage would break.
        std::vector<Bytes> afters = {Bytes(500, 0x00), Bytes(500, 0xFF)};
        if (std::string_view(packer.Format) != "zstd")
            afters.push_back(garbage);
        for (const Bytes& after : afters) {
            Bytes payload = packed;
            payload.insert(payload.end(), after.begin(), after.end());
            Bytes out;
            const Unpacked unpacked = Unpack(*FormatNamed(packer.Format), payload, [&](std::span<const std::uint8_t> piece) {
                out.insert(out.end(), piece.begin(), piece.end());
            });
            EXPECT_EQ(out, first);
            EXPECT_EQ(unpacked.Produced, first.size());
            EXPECT_EQ(unpacked.End, packed.size());
            EXPECT_EQ(FindFormatEnd(payload)->End, packed.size());
        }
    }
}

TEST(StreamDecoderTest, AStreamCutShortOrCorruptIsAnErrorNamingItsFormat)
{
    const Bytes original = Original();
    for (const Packer& packer : Packers) {
        SCOPED_TRACE(packer.Format);
        const Bytes packed = packer.Pack(original);
        const Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
        try {
            UnpackAll(packer.Format, cut);
            ADD_FAILURE() << "a stream cut short was unpacked";
        } catch (const EUnpackError& error) {
            EXPECT_EQ(std::string(error.what()), std::string(packer.Format) + ": the compressed data ends before its stream does");
            EXPECT_FALSE(error.Rejected());
        }
        Bytes corrupt = packed;
        for (std::size_t i = packed.size() / 3; i < packed.size() / 3 + 64; ++i)
            corrupt[i] ^= 0x5A;
        try {
            UnpackAll(packer.Format, corrupt);
            ADD_FAILURE() << "a corrupt stream was unpacked";
        } catch (const EUnpackError& error) {
            EXPECT_TRUE(error.Rejected()) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind(std::string(packer.Format) + ": ", 0), 0u) << error.what();
        }
    }
}

// The sink is where a caller limits the output: what it raises stops the decoding there.
TEST(StreamDecoderTest, WhatTheSinkRaisesStopsTheDecoding)
{
    const Bytes packed = FormatSamples::Gzip(Bytes(8u << 20, 0));
    std::uint64_t seen = 0;
    struct Enough {};
    EXPECT_THROW(Unpack(Format::Gzip, packed, [&](std::span<const std::uint8_t> piece) {
        seen += piece.size();
        if (seen > (1u << 20))
            throw Enough{};
    }), Enough);
    EXPECT_LE(seen, (1u << 20) + 64 * 1024);
}

} // namespace
