/*
 * Writes chosen bytes straight into an image's buffer and checks the readers that interpret them:
 * 32-bit numbers, 16-byte texts and the signature test. Each expected value therefore rests on
 * bytes that the test itself put there.
 */
#include "FreshImage.h"

#include <algorithm>
#include <cstring>

using namespace quarnet;

namespace {

class ImageReaders : public FreshImage {
protected:
    void Poke(std::uint32_t pos, std::initializer_list<std::uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), loaded.WritableBuffer().begin() + pos);
    }
};

TEST_F(ImageReaders, ReadBE32IsBigEndianAndUnsigned)
{
    const struct {
        std::initializer_list<std::uint8_t> bytes;
        std::uint32_t value;
    } cases[] = {
        {{0x00, 0x00, 0x01, 0x00}, 256},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4294967295U},
        {{0x12, 0x34, 0x56, 0x78}, 0x12345678},
        {{0x80, 0x00, 0x00, 0x00}, 0x80000000},
    };
    for (const auto& c : cases) {
        Poke(100, c.bytes);
        EXPECT_EQ(loaded.ReadBE32(100), c.value);
    }
}

TEST_F(ImageReaders, ReadText16StopsAtZeroOrSixteenBytes)
{
    const struct {
        std::string field;
        std::string text;
    } cases[] = {
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0abc", 4), ""},
        {"0123456789abcdefXYZ", "0123456789abcdef"},
        {"\x01\x7f \xff\x80 tail ", "\x01\x7f \xff\x80 tail "},
    };
    for (const auto& c : cases) {
        const std::span<std::uint8_t> buffer = loaded.WritableBuffer();
        // The cases share one buffer, so it is cleared first: the eleven-byte last field would
        // otherwise run on into "bcdef", left over from the field before it.
        std::fill(buffer.begin(), buffer.end(), 0);
        std::memcpy(buffer.data() + 200, c.field.data(), c.field.size());
        EXPECT_EQ(loaded.ReadText16(200).View(), c.text);
    }
}

TEST_F(ImageReaders, TheSignatureIsSMTAtByte32)
{
    EXPECT_FALSE(loaded.HasSignature());
    Poke(32, {'S', 'M', 'T'});
    EXPECT_TRUE(loaded.HasSignature());
    // Bytes from 35 on are not part of the signature.
    Poke(35, {'x', 'y'});
    EXPECT_TRUE(loaded.HasSignature());
    Poke(34, {'t'});
    EXPECT_FALSE(loaded.HasSignature());
    // One byte too early, the letters leave M, T and 0 at bytes 32 to 34.
    Poke(31, {'S', 'M', 'T', 0});
    EXPECT_FALSE(loaded.HasSignature());
}

} // namespace
