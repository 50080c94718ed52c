#include "FreshImage.h"
#include "ImageBuilder.h"
#include "platform/stream/FileError.h"

#include <algorithm>
#include <vector>

using namespace quarnet;

namespace {

class ImageLoad : public FreshImage {
protected:
    bool AllZero(std::uint32_t from, std::uint32_t to) const
    {
        const auto buffer = loaded.Buffer();
        return std::all_of(buffer.begin() + from, buffer.begin() + to, [](std::uint8_t b) { return b == 0; });
    }
};

TEST_F(ImageLoad, FillsTheFrontAndSetsTheScanLimit)
{
    ImageBuilder image = ImageBuilder::Chain({{"boot", 0x100}, {"maincode", 0x200}}, 0x1000);
    image.Pattern(0x400).WriteTo("a.bin");

    EXPECT_EQ(loaded.LoadImage("a.bin"), 0x1000);
    EXPECT_EQ(loaded.ScanLimit(), ImageLoadSize);
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), loaded.Buffer().begin()));
    EXPECT_TRUE(loaded.HasSignature());
}

TEST_F(ImageLoad, AFullSizeFileFillsOnlyTheLoadedFront)
{
    ImageBuilder image(ImageBufferSize);
    image.Pattern().WriteTo("full.bin");

    EXPECT_EQ(loaded.LoadImage("full.bin"), 2097152);
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + ImageLoadSize, loaded.Buffer().begin()));
    EXPECT_TRUE(AllZero(ImageLoadSize, ImageBufferSize));
}

TEST_F(ImageLoad, AShorterFileLeavesNothingOfTheEarlierOne)
{
    ImageBuilder(ImageBufferSize).Pattern().PutText(32, "SMT").WriteTo("big.bin");
    loaded.LoadImage("big.bin");
    ASSERT_TRUE(loaded.HasSignature());

    ImageBuilder small(100);
    small.Pattern();
    small.Bytes()[32] = 0; // the short file's own bytes 32..34 are not the signature
    small.WriteTo("small.bin");
    EXPECT_EQ(loaded.LoadImage("small.bin"), 100);
    EXPECT_TRUE(std::equal(small.Bytes().begin(), small.Bytes().end(), loaded.Buffer().begin()));
    EXPECT_TRUE(AllZero(100, ImageBufferSize));
    EXPECT_FALSE(loaded.HasSignature());

    WriteFile("empty.bin", {});
    loaded.LoadImage("big.bin");
    EXPECT_EQ(loaded.LoadImage("empty.bin"), 0);
    EXPECT_EQ(loaded.ScanLimit(), ImageLoadSize);
    EXPECT_FALSE(loaded.HasSignature());
    EXPECT_TRUE(AllZero(0, ImageBufferSize));
}

// A load zeroes only as far as earlier loads, reloads and direct writes may have left bytes;
// whatever order files of different sizes come in, the front past the file's end is zero.
TEST_F(ImageLoad, LoadsInAnyOrderOfSizesLeaveZeroPastTheFileEnd)
{
    const std::size_t sizes[] = {0x1000, 100, ImageBufferSize, 0, 0x10000, 50, ImageLoadSize - 1, 3, ImageLoadSize, 0x800};
    for (const std::size_t size : sizes) {
        ImageBuilder image(size);
        image.Pattern();
        std::replace(image.Bytes().begin(), image.Bytes().end(), std::uint8_t{0}, std::uint8_t{0xA5});
        image.WriteTo("a.bin");
        EXPECT_EQ(loaded.LoadImage("a.bin"), static_cast<std::int64_t>(size));
        const auto front = static_cast<std::uint32_t>(std::min<std::size_t>(size, ImageLoadSize));
        EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + front, loaded.Buffer().begin())) << size;
        EXPECT_TRUE(AllZero(front, ImageBufferSize)) << size;
    }

    // Bytes written into the front by other means are cleared once the writer says so.
    loaded.WritableBuffer()[ImageLoadSize - 1] = 0x11;
    loaded.LoadImage("a.bin");
    EXPECT_TRUE(AllZero(0x800, ImageBufferSize));
}

TEST_F(ImageLoad, AFailedOpenLeavesTheImageAsItWas)
{
    ImageBuilder::Chain({{"boot", 0x40}}, 0x80).WriteTo("a.bin");
    loaded.LoadImage("a.bin");
    const std::vector<std::uint8_t> before(loaded.Buffer().begin(), loaded.Buffer().end());

    EXPECT_THROW(loaded.LoadImage("gone.bin"), EFOpenError);
    EXPECT_EQ(loaded.ScanLimit(), ImageLoadSize);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded.Buffer().begin()));
    EXPECT_EQ(loaded.FileName(), "a.bin");
}

TEST_F(ImageLoad, AFailedOpenBeforeAnyLoadKeepsTheScanLimitAtZero)
{
    EXPECT_THROW(loaded.LoadImage("gone.bin"), EFOpenError);
    EXPECT_EQ(loaded.ScanLimit(), 0U);
}

TEST_F(ImageLoad, AReadFailureIsRaised)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file that opens and then fails every read";
#endif
    // A namespace's file opens as a regular file of the nsfs, but every read of it fails.
    // (/proc/self/mem, which failed the same way, is refused as a kernel pseudo-file now.)
    try {
        loaded.LoadImage("/proc/self/ns/net");
        FAIL() << "no error raised";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "Cannot read file \"/proc/self/ns/net\". Invalid argument");
    }
}

} // namespace
