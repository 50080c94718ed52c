#include "content/EntropyProfile.h"
#include "platform/stream/FileStream.h"
#include "ImageBuilder.h"
#include "map/MapLayout.h"
#include "drawing/MapRender.h"
#include "drawing/MapTextFit.h"
#include "PayloadKinds.h"
#include "PngPicture.h"
#include "SixteenBlockImage.h"
#include "TempDir.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

using namespace PngPicture;

using SixteenBlockImage::BlockSize;
using SixteenBlockImage::FillBlock;
using SixteenBlockImage::RandomBlock;

ImageMap MapOf(const ImageBuilder& image, const std::string& fileName, std::uint32_t fileSize)
{
    ImageMap map;
    map.FileName = "sixteen.bin";
    map.FileSize = fileSize;
    for (std::uint32_t i = 0; i < 16; ++i)
        map.AddBlock({i * BlockSize, BlockSize, BlockSize, "block" + std::to_string(i), (i + 1) * BlockSize > fileSize,
                              i == RandomBlock ? "application/octet-stream, 8.00 bits/byte" : "fill 0x00"});
    map.End = WalkEnd::Bound;
    map.EndPos = 16 * BlockSize;
    map.Bound = 0x1F0000 - 16;
    image.WriteTo(fileName);
    FileStream file = FileStream::OpenRead(fileName);
    map.Entropy = ProfileEntropy(file, ProfileWindowFor(fileSize, 1000), fileSize);
    return map;
}

class MapRenderTest : public ::testing::Test {
protected:
    TempDir dir;
    ImageBuilder image = SixteenBlockImage::Build();
    ImageMap map = MapOf(image, dir.File("sixteen.bin"), 16 * BlockSize);
    MapLayout layout{map};
};

TEST_F(MapRenderTest, EachBandLiesWhereItsBlockIsAndCarriesItsLabel)
{
    const std::vector<std::uint8_t> png = RenderMap(map, MapFormat::Png);
    if (const char* keep = std::getenv("QUARNET_KEEP_MAP"))
        WriteFile(keep, png);
    const Picture picture(png);
    ASSERT_EQ(picture.Width(), static_cast<int>(layout.Width()));
    ASSERT_EQ(picture.Height(), static_cast<int>(layout.Height()));
    const MapLayout::Box bands = layout.Bands();
    for (std::size_t i = 0; i < map.Blocks.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        const std::uint64_t pos = map.Blocks[i].Pos;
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
        return 0.0;
    };
    EXPECT_GT(height(RandomBlock * BlockSize + BlockSize / 2), 7.5);
    EXPECT_LT(height(FillBlock * BlockSize + BlockSize / 2), 0.3);
    EXPECT_LT(height(2 * BlockSize + BlockSize / 2), 0.3);
}

TEST_F(MapRenderTest, BlockPastTheEndOfTheFileIsMarked)
{
    map.FileSize = 15 * BlockSize + 0x1000;
    map.Blocks.back().PastEnd = true;
    const MapLayout shorter(map);
    const Picture picture(RenderMap(map, MapFormat::Png));
    const MapLayout::Box band = shorter.BandOf(map.Blocks.back());
    EXPECT_TRUE(Near(picture.At(band.X + band.Width - 3, band.Y + band.Height / 2), {0.80, 0.10, 0.10}));
}

// The title shows the file's name as a path is shown: a UTF-8 name as its characters, so
// ten "é" take the room of ten "e" where Latin-1 would draw twenty characters ("Ã©").
TEST_F(MapRenderTest, TitleDrawsAUtf8NameAsItsCharacters)
{
    const auto titleInkEnd = [&](const std::string& name) {
        map.FileName = name;
        const Picture picture(RenderMap(map, MapFormat::Png));
        const MapLayout::Box title = layout.Title();
        double end = 0;
        for (double y = title.Y; y < title.Y + 20; ++y)
            for (double x = title.X; x < title.X + title.Width; ++x)
                if ((picture.At(x, y) & 0xFF) < 0x80)
                    end = std::max(end, x);
        return end;
    };
    std::string accented;
    for (int i = 0; i < 10; ++i)
        accented += "\xC3\xA9";
    EXPECT_NEAR(titleInkEnd(accented), titleInkEnd("eeeeeeeeee"), 3.0);
}

// Past the bands, a chain is drawn from its headers alone: a tick in each column that holds
// one, none where none is, and the legend lists its first blocks.
TEST(MapTicksTest, TooManyBlocksForBandsAreTicksAtTheirHeaders)
{
    ImageMap many;
    many.FileName = "many.bin";
    many.FileSize = 0x200000;
    many.End = WalkEnd::Bound;
    many.Bound = 0x1F0000 - 16;
    const std::uint32_t count = MapLayout::MostBands + 1000;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t pos = i * 0x40; // the first 0x14E200 bytes hold headers
        if (i < MapLayout::MostLegendRows)
            many.AddBlock({pos, 0x40, 0x40, "b" + std::to_string(i), false, "fill 0x00"});
        else
            many.AddHeader(pos);
    }
    const MapLayout layout(many);
    ASSERT_FALSE(layout.DrawsBands());
    const Picture picture(RenderMap(many, MapFormat::Png));
    const MapLayout::Box bands = layout.Bands();
    const double bottom = bands.Y + bands.Height - 2;
    EXPECT_TRUE(Near(picture.At(layout.XOf(0x1000), bottom), MapLayout::BandColour(0)));
    EXPECT_TRUE(Near(picture.At(layout.XOf(std::uint64_t{count - 1} * 0x40), bottom), MapLayout::BandColour(0)));
    EXPECT_FALSE(Near(picture.At(layout.XOf(0x180000), bottom), MapLayout::BandColour(0)));
    // A legend of MostLegendRows blocks in two columns, and a line for the rest.
    EXPECT_EQ(layout.LegendRows(), MapLayout::MostLegendRows / 2);
    EXPECT_EQ(picture.Height(), static_cast<int>(layout.Height()));
}

// The walk ends just past its bound, so the mark "walk ends: ... past the bound" is centred
// on the bound's dashed line: the line stops short of the text and goes on below it.
TEST(MapMarkersTest, TheBoundLineDoesNotRunThroughTheWalkEndText)
{
    ImageMap map;
    map.FileName = "bound.bin";
    map.FileSize = 0x200000;
    map.AddBlock({0, 0x100000, 0x100000, "main", false, "fill 0x00"});
    map.AddBlock({0x100000, 0xF0000, 0xF0000, "rest", false, "fill 0x00"});
    map.End = WalkEnd::Bound;
    map.EndPos = 0x1F0000;
    map.Bound = 0x1F0000 - 16;
    const MapLayout layout(map);
    const Picture picture(RenderMap(map, MapFormat::Png));
    const MapLayout::Box bands = layout.Bands();
    const double column = std::round(layout.XOf(map.Bound));
    const double baseline = bands.Y + bands.Height + 26; // the mark's line under the bands
    const auto red = [](std::uint32_t pixel) { return pixel >> 16 & 0xFF; };
    const auto green = [](std::uint32_t pixel) { return pixel >> 8 & 0xFF; };
    // The mark is drawn across the column (its red ink near it), and no dark ink of the line
    // lies in the rows of its letters.
    bool marked = false;
    for (double x = column - 40; x < column + 40; ++x)
        for (double y = baseline - 8; y <= baseline; ++y)
            marked = marked || (red(picture.At(x, y)) > 0xA0 && green(picture.At(x, y)) < 0x80);
    EXPECT_TRUE(marked);
    for (double y = baseline - 9; y <= baseline + 2; ++y)
        EXPECT_GE(red(picture.At(column, y)), 0x80u) << "the bound line crosses the text at row " << y;
    // The line goes on below the text.
    const auto dashedBetween = [&](double from, double to) {
        bool dark = false;
        for (double y = from; y < to; ++y)
            dark = dark || (red(picture.At(column, y)) < 0x60 && green(picture.At(column, y)) < 0x60);
        return dark;
    };
    EXPECT_TRUE(dashedBetween(baseline + 5, layout.Entropy().Y + layout.Entropy().Height));
}

// Texts too long for their field in the legend are cut between characters and marked.
TEST(MapTextFitTest, CutsBetweenCharactersAndMarksTheCut)
{
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8), cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), 11);
    const auto width = [&cr](const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr.get(), text.c_str(), &extents);
        return extents.x_advance;
    };
    const std::string ellipsis = "\u2026";
    const std::string wide = "\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF"; // two bytes each

    EXPECT_EQ(TextThatFits(cr.get(), "fill 0xFF", width("fill 0xFF")), "fill 0xFF");
    const std::string cut = TextThatFits(cr.get(), "fill 0xFF", width("fill 0xFF") - 1);
    EXPECT_TRUE(cut.ends_with(ellipsis)) << cut;
    EXPECT_TRUE(std::string("fill 0xFF").starts_with(cut.substr(0, cut.size() - ellipsis.size()))) << cut;
    EXPECT_LE(width(cut), width("fill 0xFF") - 1);
    for (double field = 0; field < width(wide); field += 3) {
        const std::string fitted = TextThatFits(cr.get(), wide, field);
        EXPECT_LE(width(fitted), field);
        if (fitted.empty())
            continue;
        ASSERT_TRUE(fitted.ends_with(ellipsis)) << field;
        EXPECT_EQ((fitted.size() - ellipsis.size()) % 2, 0U) << "a character split at " << field;
    }
    EXPECT_EQ(TextThatFits(cr.get(), wide, 0), "");
}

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
