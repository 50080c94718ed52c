// The check values of bytes 12-15.
#include "EditFixture.h"

namespace {

// The CRC has no final inversion, so the result for a first part is the start value for the rest,
// and a split input must give the CRC of the whole.
TEST(CheckValue, Mpeg2CrcIsTheBitwiseOneForEveryLengthAndSplit)
{
    const std::string check = "123456789";
    EXPECT_EQ(quarnet::Crc32Mpeg2(0xFFFFFFFFU, std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
              0x0376E6E7U); // the catalogue's check value of CRC-32/MPEG-2
    std::vector<std::uint8_t> bytes(41);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const std::span<const std::uint8_t> all(bytes.data(), size);
        EXPECT_EQ(quarnet::Crc32Mpeg2(0xFFFFFFFFU, all), Mpeg2Bitwise(bytes.data(), size));
        // Cuts at 0, 3, 6 and so on move the seam, with an empty first part at 0.
        for (std::size_t cut = 0; cut <= size; cut += 3)
            EXPECT_EQ(quarnet::Crc32Mpeg2(quarnet::Crc32Mpeg2(0xFFFFFFFFU, all.first(cut)), all.subspan(cut)),
                      Mpeg2Bitwise(bytes.data(), size));
    }
}

} // namespace
