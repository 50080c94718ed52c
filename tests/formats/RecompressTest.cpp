#include "formats/Recompress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <zstd.h>

using namespace quarnet;

namespace {

// A zstd frame that states no content size carries its window in its header; encoded again
// with the parameters read from it, the new frame carries the same window whatever the size
// of the new content, as the device that unpacks it may size its buffer by it.
TEST(RecompressTest, AZstdFrameWithoutAStatedSizeKeepsItsWindow)
{
    struct Case {
        unsigned WindowLog;
        std::size_t ContentSize;
        bool Checksum;
    };
    const Case cases[] = {{22, 0, false}, {22, 1000, true}, {20, 70000, false}, {23, 3 << 20, true}, {10, 5000, false}};
    for (const Case& c : cases) {
        StreamParameters asked;
        asked.Format = Format::Zstd;
        asked.Level = ZSTD_CLEVEL_DEFAULT;
        asked.Checksum = c.Checksum;
        asked.ContentSize = false;
        asked.WindowLog = c.WindowLog;
        std::vector<std::uint8_t> content(c.ContentSize);
        for (std::size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<std::uint8_t>(i * 7 / 5);
        const std::vector<std::uint8_t> stream = EncodeStream(asked, content);
        const auto read = ReadStreamParameters(stream);
        ASSERT_TRUE(read) << c.WindowLog << " " << c.ContentSize;
        EXPECT_EQ(read->Text(), asked.Text()) << c.ContentSize;
        std::vector<std::uint8_t> back(content.size() + 1);
        const std::size_t size = ZSTD_decompress(back.data(), back.size(), stream.data(), stream.size());
        ASSERT_FALSE(ZSTD_isError(size)) << ZSTD_getErrorName(size);
        back.resize(size);
        EXPECT_EQ(back, content);
    }
}

} // namespace
