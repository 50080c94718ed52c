/*
 * Renders the map of a 16-block image and checks the result, for PNG by decoding it with cairo and
 * reading single pixels. The blocks are listed by hand in MapOf, while the entropy profile is
 * measured from the image written to disk. Expected positions and most colours come from
 * MapLayout, built from the same map, so the tests follow the layout when it changes. SVG and PDF
 * output is checked only by its opening and closing marks.
 */
#include "EntropyProfile.h"
#include "FileStream.h"
#include "ImageBuilder.h"
#include "MapLayout.h"
#include "MapRender.h"
#include "PayloadKinds.h"
#include "TempDir.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t BlockSize = 0x20000;
// The two special blocks must differ and lie below 16: the second fill would otherwise overwrite
// the first or miss the image.
constexpr std::size_t RandomBlock = 5;
constexpr std::size_t FillBlock = 9;

// The 16-block image of 128 KiB blocks, with random bytes in one block's payload and 0xFF
// filler in another's; the rest are zero.
ImageBuilder SixteenBlocks()
{
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    for (int i = 0; i < 16; ++i)
        chain.emplace_back("block" + std::to_string(i), BlockSize);
    ImageBuilder image = ImageBuilder::Chain(chain, 16 * BlockSize);
    // Block 5 starts at 0xA0000, so its payload starts at 0xA0040. Its length of BlockSize - 64
    // ends it right at the next header, which stays whole.
    PayloadKinds::Place(image.Bytes(), RandomBlock * BlockSize + 64, PayloadKinds::Random(BlockSize - 64));
    PayloadKinds::Place(image.Bytes(), FillBlock * BlockSize + 64, std::vector<std::uint8_t>(BlockSize - 64, 0xFF));
    return image;
}

ImageMap MapOf(const ImageBuilder& image, const std::string& fileName, std::uint32_t fileSize)
{
    ImageMap map;
    map.FileName = "sixteen.bin";
    map.FileSize = fileSize;
    // The flag after the name marks a block that ends beyond the file. For a file of 0x200000
    // bytes, block 15 ends exactly there and is not marked.
    for (std::uint32_t i = 0; i < 16; ++i)
        map.Blocks.push_back({i * BlockSize, BlockSize, BlockSize, "block" + std::to_string(i), (i + 1) * BlockSize > fileSize,
                              i == RandomBlock ? "application/octet-stream, 8.00 bits/byte" : "fill 0x00"});
    map.End = WalkEnd::Bound;
    map.EndPos = 16 * BlockSize;
    // The last block starts at 0x1E0000, below this bound of 0x1EFFF0, and runs past it to
    // 0x200000.
    map.Bound = 0x1F0000 - 16;
    // The image must be on disk before the profile can read it back.
    image.WriteTo(fileName);
    FileStream file = FileStream::OpenRead(fileName);
    map.Entropy = ProfileEntropy(file, ProfileWindowFor(fileSize, 1000));
    return map;
}

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Keeps a reference to the bytes, so they must outlive the reader. The position never passes their
// end, which keeps the subtraction in ReadPng from wrapping around.
struct PngReader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
};

// Called by cairo again and again, each time for exactly the next length bytes. A request for more
// than is left fails as a whole, so a truncated PNG ends in an error status rather than a partly
// filled buffer.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes.size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(reader->bytes.begin() + static_cast<std::ptrdiff_t>(reader->at), length, data);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The decoded PNG, read pixel by pixel.
class Picture {
public:
    explicit Picture(const std::vector<std::uint8_t>& png)
    {
        PngReader reader{png};
        // Cairo reads the whole stream within this call, so neither the local reader nor the
        // caller's bytes are needed later, and a Picture can be made from a temporary. Failure
        // shows in the surface's status, not as a null pointer.
        surface_.reset(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("not a PNG");
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(surface_.get());
    }
    int Width() const { return cairo_image_surface_get_width(surface_.get()); }
    int Height() const { return cairo_image_surface_get_height(surface_.get()); }

    // The pixel as 0xRRGGBB.
    std::uint32_t At(double x, double y) const
    {
        // The stride is in bytes, so the row is found before the cast to 32-bit pixels.
        // Coordinates are cut to whole pixels, 10.9 to column 10, and are not checked: callers
        // must stay inside the picture. The mask drops the top byte, which holds alpha or nothing.
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        const int stride = cairo_image_surface_get_stride(surface_.get());
        const auto pixel = reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y) * stride)[static_cast<int>(x)];
        return pixel & 0xFFFFFF;
    }

private:
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface_;
};

// For example {0.80, 0.10, 0.10} gives 204, 26 and 26, that is 0xCC1A1A; 0.10 * 255 is 25.5, which
// rounds up here but may come out as 25 in a picture.
std::uint32_t Rgb(const MapLayout::Colour& colour)
{
    const auto channel = [](double c) { return static_cast<std::uint32_t>(std::lround(c * 255)); };
    return channel(colour.R) << 16 | channel(colour.G) << 8 | channel(colour.B);
}

// Equal but for cairo's rounding of each channel to 8 bits.
bool Near(std::uint32_t pixel, const MapLayout::Colour& colour)
{
    const std::uint32_t want = Rgb(colour);
    for (const int shift : {16, 8, 0}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > 1)
            return false;
    }
    return true;
}

// Dark means a channel average below 100: 0x636363 sums to 297 and counts, 0x646464 sums to 300
// and does not.
bool IsDark(std::uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100;
}

// Members are initialised in the order they are declared, and each needs those before it: the map
// writes the image into the directory, and the layout is taken from the map. Every test gets a
// fresh fixture, so it may change the map.
class MapRenderTest : public ::testing::Test {
protected:
    TempDir dir;
    ImageBuilder image = SixteenBlocks();
    ImageMap map = MapOf(image, dir.File("sixteen.bin"), 16 * BlockSize);
    MapLayout layout{map};
};

TEST_F(MapRenderTest, EachBandLiesWhereItsBlockIsAndCarriesItsLabel)
{
    const std::vector<std::uint8_t> png = RenderMap(map, MapFormat::Png);
    // Written before any check, so the picture is there to look at even when the test fails.
    if (const char* keep = std::getenv("QUARNET_KEEP_MAP"))
        WriteFile(keep, png);
    const Picture picture(png);
    // A wrong size must end the test here, as the pixel reads below rely on the layout's
    // coordinates lying inside the picture.
    ASSERT_EQ(picture.Width(), static_cast<int>(layout.Width()));
    ASSERT_EQ(picture.Height(), static_cast<int>(layout.Height()));
    const MapLayout::Box bands = layout.Bands();
    for (std::size_t i = 0; i < map.Blocks.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        const std::uint64_t pos = map.Blocks[i].Pos;
        // Samples near both ends and in the middle catch a band that is shifted or too short:
        // block 1 is read at 0x24000, 0x30000 and 0x3C000.
        for (const std::uint64_t offset : {pos + BlockSize / 8, pos + BlockSize / 2, pos + BlockSize * 7 / 8})
            EXPECT_TRUE(Near(picture.At(layout.XOf(offset), bands.Y + 3), MapLayout::BandColour(i))) << offset;
        // The name's line and the size's line under it both hold ink inside the band.
        const double x0 = layout.XOf(pos) + 2;
        const double x1 = layout.XOf(pos + BlockSize) - 2;
        for (const auto& [top, bottom] : {std::pair(10.0, 26.0), std::pair(29.0, 44.0)}) {
            int ink = 0;
            for (double x = x0; x < x1; ++x)
                for (double y = bands.Y + MapLayout::BandStrip + top; y < bands.Y + MapLayout::BandStrip + bottom; ++y)
                    ink += IsDark(picture.At(x, y)) ? 1 : 0;
            EXPECT_GT(ink, 20);
        }
    }
}

TEST_F(MapRenderTest, EntropyCurveIsHighOverRandomBytesAndLowOverFiller)
{
    const Picture picture(RenderMap(map, MapFormat::Png));
    const MapLayout::Box plot = layout.Entropy();
    // How far up the column the curve or its filled area reaches, as bits per byte.
    const auto height = [&](std::uint64_t offset) {
        const double x = layout.XOf(offset);
        for (double y = plot.Y; y < plot.Y + plot.Height; ++y) {
            const std::uint32_t pixel = picture.At(x, y);
            if (Near(pixel, MapLayout::CurveFillColour()) || Near(pixel, MapLayout::CurveColour()))
                return (plot.Y + plot.Height - y) / plot.Height * 8;
        }
        // A column without curve or fill counts as 0 bits.
        return 0.0;
    };
    EXPECT_GT(height(RandomBlock * BlockSize + BlockSize / 2), 7.5);
    EXPECT_LT(height(FillBlock * BlockSize + BlockSize / 2), 0.3);
    EXPECT_LT(height(2 * BlockSize + BlockSize / 2), 0.3);
}

TEST_F(MapRenderTest, BlockPastTheEndOfTheFileIsMarked)
{
    // The file now ends 0x1000 bytes into the last block. The block's flag is set by hand, because
    // MapOf worked it out from the full size.
    map.FileSize = 15 * BlockSize + 0x1000;
    map.Blocks.back().PastEnd = true;
    // The fixture's layout was made before the map changed, so the band's place is taken from a
    // new one.
    const MapLayout shorter(map);
    const Picture picture(RenderMap(map, MapFormat::Png));
    const MapLayout::Box band = shorter.BandOf(map.Blocks.back());
    // The mark is looked for 3 pixels inside the band's right edge, at half its height.
    EXPECT_TRUE(Near(picture.At(band.X + band.Width - 3, band.Y + band.Height / 2), {0.80, 0.10, 0.10}));
}

// Case does not matter and only the file name's own extension counts: the ".svg" of a directory is
// passed over. An unknown or absent extension gives no format.
TEST(MapFormatTest, FormatComesFromTheExtension)
{
    EXPECT_EQ(MapFormatOf("a.png"), MapFormat::Png);
    EXPECT_EQ(MapFormatOf("dir.svg/A.PNG"), MapFormat::Png);
    EXPECT_EQ(MapFormatOf("map.Svg"), MapFormat::Svg);
    EXPECT_EQ(MapFormatOf("map.pdf"), MapFormat::Pdf);
    EXPECT_EQ(MapFormatOf("map.jpg"), std::nullopt);
    EXPECT_EQ(MapFormatOf("map"), std::nullopt);
}

// The closing marks show that the output was finished and not cut off midway.
TEST_F(MapRenderTest, VectorFormatsAreWhole)
{
    const std::vector<std::uint8_t> svg = RenderMap(map, MapFormat::Svg);
    const std::string svgText(svg.begin(), svg.end());
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(svgText.rfind("</svg>"), std::string::npos);
    const std::vector<std::uint8_t> pdf = RenderMap(map, MapFormat::Pdf);
    const std::string pdfText(pdf.begin(), pdf.end());
    EXPECT_EQ(pdfText.substr(0, 5), "%PDF-");
    EXPECT_NE(pdfText.rfind("%%EOF"), std::string::npos);
}

} // namespace
