#include "CliFixture.h"
#include "image/ImageListing.h"
#include "image/ImageLayout.h"
#include "content/ListingContent.h"
#include "cli/ListingMap.h"
#include "map/MapLayout.h"
#include "drawing/MapRender.h"
#include "PayloadKinds.h"
#include "PngPicture.h"
#include "SixteenBlockImage.h"

#include <algorithm>
#include <optional>
#include <unistd.h>

using namespace quarnet;

namespace {

constexpr std::uint32_t Span = 0x8000;

struct Kind {
    std::string name;
    std::vector<std::uint8_t> payload; // followed by padding up to the span
    std::uint8_t padding;
    std::string mime;
    std::optional<std::string> fill;
    std::string end; // whose rule ends the data: a format's, or the padding's
};

std::vector<Kind> Kinds()
{
    return {
        // an ELF header that points at no table: nothing but the padding tells its end
        {"boot", PayloadKinds::Elf(), 0x00, "application/x-executable", std::nullopt, "padding"},
        {"db", PayloadKinds::Gzip(30000), 0xFF, "application/gzip", std::nullopt, "gzip"},
        {"crypt", PayloadKinds::Random(Span - 64), 0xFF, "application/octet-stream", std::nullopt, "padding"},
        {"ones", {}, 0xFF, "application/octet-stream", "0xFF", "padding"},
        {"zeros", {}, 0x00, "application/octet-stream", "0x00", "padding"},
    };
}

// One block per kind, each payload followed by its padding up to the block's span. The walk
// then visits one more header past the end of the file, whose payload is empty.
ImageBuilder KindsImage(const std::vector<Kind>& kinds)
{
    std::vector<std::pair<std::string, std::uint32_t>> chain;
    for (const Kind& kind : kinds)
        chain.emplace_back(kind.name, Span);
    ImageBuilder image = ImageBuilder::Chain(chain, kinds.size() * Span);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::size_t at = i * Span + 64;
        std::fill(image.Bytes().begin() + static_cast<std::ptrdiff_t>(at),
                  image.Bytes().begin() + static_cast<std::ptrdiff_t>((i + 1) * Span), kinds[i].padding);
        PayloadKinds::Place(image.Bytes(), at, kinds[i].payload);
    }
    return image;
}

TEST_F(CliTest, InfoContentJsonTypesAndMeasuresEachPayload)
{
    const std::vector<Kind> kinds = Kinds();
    const std::string image = Write("kinds.bin", KindsImage(kinds));
    const Json plain = RunJson({"info", "--json", image});
    const Json json = RunJson({"info", "--content", "--json", image});

    ASSERT_EQ(json["blocks"].size(), kinds.size() + 1);
    EXPECT_EQ(json["blocks"][kinds.size()]["content"]["mime"], "application/x-empty");
    EXPECT_EQ(json["blocks"][kinds.size()]["content"]["data_size"], 0);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        Json block = json["blocks"][i];
        const Json content = block["content"];
        EXPECT_EQ(Names(content), (std::vector<std::string>{"mime", "description", "entropy", "fill", "data_size",
                                                             "data_end", "data_cut_short", "unpacked_size",
                                                             "unpacked_size_stated", "format", "data_error", "measured_in_part"}));
        EXPECT_TRUE(content["data_error"].is_null());
        EXPECT_EQ(content["data_end"], kinds[i].end);
        // Every end here was found: the format is the one that gave it.
        if (kinds[i].end == "padding")
            EXPECT_TRUE(content["format"].is_null());
        else
            EXPECT_EQ(content["format"], kinds[i].end);
        // The gzip stream was decoded to find its end: its unpacked size is counted, not stated.
        if (kinds[i].end == "gzip")
            EXPECT_EQ(content["unpacked_size"], 30000);
        else
            EXPECT_TRUE(content["unpacked_size"].is_null());
        EXPECT_EQ(content["unpacked_size_stated"], false);
        EXPECT_EQ(content["data_cut_short"], false);
        EXPECT_EQ(content["mime"], kinds[i].mime);
        EXPECT_TRUE(content["description"].is_string());
        if (kinds[i].fill)
            EXPECT_EQ(content["fill"], *kinds[i].fill);
        else
            EXPECT_TRUE(content["fill"].is_null());
        EXPECT_EQ(content["data_size"], kinds[i].payload.size());
        const double entropy = content["entropy"].get<double>();
        if (kinds[i].name == "crypt")
            EXPECT_GT(entropy, 7.9);
        else if (kinds[i].fill)
            EXPECT_EQ(entropy, 0.0);
        else
            EXPECT_LT(entropy, 7.0);
        // Every other member is what info gives without --content.
        block.erase("content");
        EXPECT_EQ(block, plain["blocks"][i]);
    }
    EXPECT_EQ(json["untyped"], 0);
    Json rest = json;
    rest.erase("blocks");
    rest.erase("untyped");
    Json plainRest = plain;
    plainRest.erase("blocks");
    EXPECT_EQ(rest, plainRest);
}

TEST_F(CliTest, InfoContentForPeopleAddsATableOfPayloads)
{
    const std::vector<Kind> kinds = Kinds();
    const std::string image = Write("kinds.bin", KindsImage(kinds));
    const CliResult plain = Run({"info", image});
    const CliResult result = Run({"info", image, "--content"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The listing comes first, as without --content, then the table after an empty line.
    ASSERT_EQ(result.Out.substr(0, plain.Out.size()), plain.Out);
    const std::vector<std::string> table = Lines(result.Out.substr(plain.Out.size()));
    ASSERT_EQ(table.size(), 2 + kinds.size() + 1);
    EXPECT_EQ(table[0], "");
    // The End column is as wide as "gzip → 30000", the arrow one column.
    EXPECT_EQ(table[1].rfind("#  Name   Data size  End           Entropy  Fill  Type", 0), 0u) << table[1];
    EXPECT_EQ(table[2].rfind("1  boot          70  padding       ", 0), 0u) << table[2];
    EXPECT_EQ(table[3].rfind("2  db         ", 0), 0u) << table[3];
    EXPECT_NE(table[3].find(" " + std::to_string(kinds[1].payload.size()) + "  gzip → 30000    1.2"), std::string::npos)
        << table[3];
    EXPECT_NE(table[3].find("application/gzip"), std::string::npos);
    EXPECT_NE(table[4].find("  7.99"), std::string::npos) << table[4];
    EXPECT_NE(table[5].find("  0.000  0xFF  application/octet-stream"), std::string::npos) << table[5];
    EXPECT_NE(table[6].find("  0.000  0x00  application/octet-stream"), std::string::npos) << table[6];
}

// libmagic quotes the name a gzip stream was made from: its bytes are escaped there as
// every text from the image is, and JSON gives them back exactly.
TEST_F(CliTest, InfoContentEscapesWhatLibmagicQuotes)
{
    ImageBuilder image = ImageBuilder::Chain({{"db", 0x1000}}, 0x1000);
    const std::string name = "a\x1b[2J\x07\xE9" "b.txt";
    std::vector<std::uint8_t> gzip = PayloadKinds::Gzip(1000);
    gzip[3] |= 0x08; // FNAME: a zero-ended name follows the 10-byte header
    gzip.insert(gzip.begin() + 10, name.c_str(), name.c_str() + name.size() + 1);
    PayloadKinds::Place(image.Bytes(), 64, gzip);
    const std::string file = Write("t.bin", image);

    const CliResult result = Run({"info", "--content", file});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("\"a\\x1B[2J\\x07\\xE9b.txt\""), std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.find('\x1b'), std::string::npos);
    const Json json = RunJson({"info", "--content", "--json", file});
    const std::string description = Bytes(json["blocks"][0]["content"]["description"]);
    EXPECT_NE(description.find('"' + name + '"'), std::string::npos) << description;
}

// The payload alone, and without its padding; the plain extract is the whole block.
TEST_F(CliTest, ExtractPayloadWritesTheBytesAfterTheHeaderAndTrimDropsThePadding)
{
    const std::vector<Kind> kinds = Kinds();
    const ImageBuilder built = KindsImage(kinds);
    const std::string image = Write("kinds.bin", built);
    const std::vector<std::uint8_t>& bytes = built.Bytes();
    struct Case {
        std::vector<std::string> options;
        std::string name;
        std::size_t from, size;
    };
    const std::size_t gzip = kinds[1].payload.size();
    const std::vector<Case> cases = {
        {{}, "db", Span, Span},
        {{"--payload"}, "db", Span + 64, Span - 64},
        {{"--payload", "--trim"}, "db", Span + 64, gzip},
        {{"--payload", "--trim"}, "boot", 64, kinds[0].payload.size()},
        {{"--payload", "--trim"}, "ones", 0, 0},
        {{"--trim", "--payload"}, "crypt", 2 * Span + 64, Span - 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + (c.options.empty() ? "" : c.options.back()));
        std::vector<std::string> arguments = {"extract", image, c.name};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliResult result = Run(arguments);
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, "wrote " + c.name + ".bin (" + std::to_string(c.size) + " bytes)\n");
        EXPECT_EQ(ReadFile(dir.File(c.name + ".bin")), ExtractOf(bytes, c.from, c.size));
    }
}

// A link at the output's name is replaced by the payload, and what it pointed to stays.
TEST_F(CliTest, ExtractPayloadReplacesALinkAtItsNameWithoutFollowingIt)
{
    const std::vector<Kind> kinds = Kinds();
    const ImageBuilder built = KindsImage(kinds);
    const std::string image = Write("kinds.bin", built);
    WriteFile(dir.File("precious"), {1, 2, 3});
    std::filesystem::create_symlink(dir.File("precious"), dir.File("boot.bin"));

    const CliResult result = Run({"extract", image, "boot", "--payload", "--trim"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("boot.bin")));
    EXPECT_EQ(ReadFile(dir.File("boot.bin")), kinds[0].payload);
    EXPECT_EQ(ReadFile(dir.File("precious")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The data ends where its format says, not where the padding begins: the padding rule took
// the zeros of the gzip stream's own size field (30000 = 30 75 00 00) for padding.
TEST_F(CliTest, InfoAndExtractEndTheDataWhereItsFormatDoes)
{
    const std::vector<std::uint8_t> gzip = PayloadKinds::Gzip(30000);
    ASSERT_EQ(gzip.back(), 0x00);
    std::vector<std::uint8_t> squashfs = {'h', 's', 'q', 's'};
    squashfs.resize(96, 0x11);
    squashfs[28] = 4; // version 4.0
    squashfs[29] = 0;
    for (int i = 0; i < 8; ++i)
        squashfs[static_cast<std::size_t>(40 + i)] = static_cast<std::uint8_t>(std::uint64_t{0x10000} >> (8 * i));
    const std::vector<Kind> kinds = {
        {"db", gzip, 0x00, "", std::nullopt, "gzip"},
        {"fs", squashfs, 0x5A, "", std::nullopt, "squashfs"}, // states 64 KiB in a 32 KiB block
        {"notes", PayloadKinds::Text(1000), 0x00, "", std::nullopt, "padding"},
    };
    const std::string image = Write("formats.bin", KindsImage(kinds));
    const Json json = RunJson({"info", "--content", "--json", image});
    const std::vector<std::size_t> dataSizes = {gzip.size(), Span - 64, 1000};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const Json content = json["blocks"][i]["content"];
        EXPECT_EQ(content["data_end"], kinds[i].end);
        EXPECT_EQ(content["data_size"], dataSizes[i]);
        EXPECT_EQ(content["data_cut_short"], kinds[i].name == "fs");
    }
    const CliResult table = Run({"info", "--content", image});
    EXPECT_NE(table.Out.find("  " + std::to_string(Span - 64) + "  squashfs (cut short)  "), std::string::npos)
        << table.Out;

    const CliResult db = Run({"extract", image, "db", "--payload", "--trim"});
    ASSERT_EQ(db.Status, 0) << db.Err;
    EXPECT_EQ(db.Err, "");
    EXPECT_EQ(ReadFile(dir.File("db.bin")), gzip);
    const CliResult fs = Run({"extract", image, "fs", "--payload", "--trim"});
    ASSERT_EQ(fs.Status, 0) << fs.Err;
    EXPECT_EQ(fs.Err, "quarnet-cli: fs.bin: the payload ends before the end its squashfs data states: the data is cut short\n");
    EXPECT_EQ(ReadFile(dir.File("fs.bin")).size(), Span - 64);
    const CliResult notes = Run({"extract", image, "notes", "--payload", "--trim"});
    ASSERT_EQ(notes.Status, 0) << notes.Err;
    EXPECT_NE(notes.Err.find("notes.bin: no known format tells where the data ends"), std::string::npos) << notes.Err;
    EXPECT_EQ(ReadFile(dir.File("notes.bin")).size(), 1000u);
}

// The limit counts payloads, so a chain of overlapping blocks is refused before anything is written.
TEST_F(CliTest, ExtractPayloadKeepsTheLimitAndNumbering)
{
    const std::string image = Write("kinds.bin", KindsImage(Kinds()));
    const CliResult refused = Run({"extract", image, "--all", "--numbered", "--payload", "--max-bytes", "100"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("extract would write " + std::to_string(5 * (Span - 64)) + " bytes in 6 files"), std::string::npos)
        << refused.Err;
    const CliResult result = Run({"extract", image, "--all", "--numbered", "--payload", "--trim"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("wrote 03-crypt.bin (" + std::to_string(Span - 64) + " bytes)"), std::string::npos);
    EXPECT_NE(result.Out.find("wrote 05-zeros.bin (0 bytes)"), std::string::npos);
}

using SixteenBlockImage::FillBlock;
using SixteenBlockImage::RandomBlock;
constexpr std::uint32_t MapBlockSize = SixteenBlockImage::BlockSize;

// Where the picture puts things depends only on the file's size and the blocks' places.
MapLayout LayoutOfSixteen()
{
    ImageMap map;
    map.FileSize = 16 * MapBlockSize;
    for (std::uint32_t i = 0; i < 16; ++i)
        map.AddBlock({i * MapBlockSize, MapBlockSize, MapBlockSize, "block" + std::to_string(i), false, {}});
    return MapLayout(map);
}

TEST_F(CliTest, MapDrawsTheBlocksWhereTheyAreAndTheEntropyAlongThem)
{
    using namespace PngPicture;
    const std::string image = Write("sixteen.bin", SixteenBlockImage::Build());
    const CliResult result = Run({"map", image, "-o", "map.png"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out.rfind("wrote map.png (", 0), 0u) << result.Out;

    const Picture picture(ReadFile(dir.File("map.png")));
    const MapLayout layout = LayoutOfSixteen();
    ASSERT_EQ(picture.Width(), static_cast<int>(layout.Width()));
    const MapLayout::Box bands = layout.Bands();
    for (const std::size_t block : {std::size_t{0}, std::size_t{3}, RandomBlock, std::size_t{15}}) {
        const std::uint64_t middle = block * MapBlockSize + MapBlockSize / 2;
        EXPECT_TRUE(Near(picture.At(layout.XOf(middle), bands.Y + 3), MapLayout::BandColour(block))) << block;
    }
    const MapLayout::Box plot = layout.Entropy();
    const auto height = [&](std::uint64_t offset) {
        for (double y = plot.Y; y < plot.Y + plot.Height; ++y) {
            const std::uint32_t pixel = picture.At(layout.XOf(offset), y);
            if (Near(pixel, MapLayout::CurveFillColour()) || Near(pixel, MapLayout::CurveColour()))
                return (plot.Y + plot.Height - y) / plot.Height * 8;
        }
        return 0.0;
    };
    EXPECT_GT(height(RandomBlock * MapBlockSize + MapBlockSize / 2), 7.5);
    EXPECT_LT(height(FillBlock * MapBlockSize + MapBlockSize / 2), 0.3);
}

// A 2-block image made 20 GiB by a hole: the curve reads the examined front and no more, and
// the picture says that the rest was not read.
TEST_F(CliTest, MapReadsTheEntropyOfTheExaminedFrontOfAHugeFileOnly)
{
    using namespace PngPicture;
    const std::string image = Write("huge.bin", ImageBuilder::Chain({{"boot", 0x8000}, {"main", 0x8000}}, 0x10000));
    constexpr std::uint64_t HugeSize = std::uint64_t{20} << 30;
    ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(HugeSize)), 0);

    const ImageListing listing = ListImage(image);
    ASSERT_GE(listing.Blocks.size(), 2u); // and a third of zeros at 0x10000, in the hole
    const ImageMap map = MapOfListing(listing, AnalyseListing(listing, MapLayout::MostLegendRows), 1100);
    EXPECT_EQ(map.Entropy.Length, ImageLoadSize);
    EXPECT_LE(map.Entropy.Values.size() * map.Entropy.Window, ImageLoadSize + map.Entropy.Window);

    const Picture picture(RenderMap(map, MapFormat::Png));
    const MapLayout layout(map);
    const MapLayout::Box plot = layout.Entropy();
    // The unread part is shaded grey, with the note in its top row; the front has its curve.
    EXPECT_EQ(picture.At(plot.X + plot.Width - 2, plot.Y + plot.Height - 2), Rgb({0.90, 0.90, 0.90}));
    bool inked = false;
    for (double x = plot.X + plot.Width / 2; x < plot.X + plot.Width; ++x)
        inked = inked || (picture.At(x, plot.Y + 12) & 0xFF) < 0x80;
    EXPECT_TRUE(inked);
}

// The whitespace image's spans of 0xFFFFFFFF over a sparse file of 1 GiB: each payload is
// measured over its first 64 MiB only, and the report and the picture say so.
TEST_F(CliTest, PayloadsPastTheMeasuredPartAreToldAsMeasuredInPart)
{
    const std::string image = Write("sparse.bin", ImageBuilder::WhitespaceSteps());
    ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(std::uint64_t{1} << 30)), 0);
    const Json info = RunJson({"info", "--content", "--json", image});
    const Json& blocks = info["blocks"];
    ASSERT_GT(blocks.size(), 100u);
    EXPECT_EQ(blocks[0]["content"]["measured_in_part"], false);
    EXPECT_EQ(blocks[1]["span"], 0xFFFFFFFFu);
    EXPECT_EQ(blocks[1]["content"]["measured_in_part"], true);
    const CliResult plain = Run({"info", "--content", image});
    EXPECT_NE(plain.Out.find(" payloads show \"measured in part\": a payload is read over at most its first 67108864 "
                             "bytes, and its entropy, fill and data size are of those"),
              std::string::npos)
        << plain.Out.substr(plain.Out.size() - std::min<std::size_t>(plain.Out.size(), 600));

    const ImageListing listing = ListImage(image);
    const ImageMap map = MapOfListing(listing, AnalyseListing(listing, MapLayout::MostLegendRows), 1100);
    ASSERT_GE(map.Blocks.size(), 2u);
    EXPECT_EQ(map.Blocks[0].Note.find("measured"), std::string::npos) << map.Blocks[0].Note;
    EXPECT_NE(map.Blocks[1].Note.find("(its first 64 MiB measured)"), std::string::npos) << map.Blocks[1].Note;
}

TEST_F(CliTest, MapWritesTheFormatOfTheExtensionOverALinkWithoutFollowingIt)
{
    const std::string image = Write("sixteen.bin", SixteenBlockImage::Build());
    WriteFile(dir.File("precious"), {1, 2, 3});
    std::filesystem::create_symlink(dir.File("precious"), dir.File("map.SVG"));
    ASSERT_EQ(Run({"map", image, "-o", "map.SVG"}).Status, 0);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("map.SVG")));
    const std::vector<std::uint8_t> svg = ReadFile(dir.File("map.SVG"));
    EXPECT_NE(std::string(svg.begin(), svg.end()).find("<svg"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("precious")), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(Run({"map", image, "-o", "map.pdf"}).Status, 0);
    EXPECT_EQ(ReadFile(dir.File("map.pdf")).at(0), '%');

    // An unknown extension is a usage error, and nothing is written; nor over the image.
    const CliResult jpeg = Run({"map", image, "-o", "map.jpg"});
    EXPECT_EQ(jpeg.Status, 2);
    EXPECT_NE(jpeg.Err.find(".png, .svg and .pdf"), std::string::npos) << jpeg.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("map.jpg")));
    std::filesystem::copy_file(image, dir.File("image.png"));
    std::filesystem::create_symlink(dir.File("image.png"), dir.File("link.png"));
    const CliResult self = Run({"map", dir.File("image.png"), "-o", "link.png"});
    EXPECT_EQ(self.Status, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.png")));
    EXPECT_EQ(ReadFile(dir.File("image.png")), SixteenBlockImage::Build().Bytes());
}

// A picture meant for sharing shows the file's name without its folders, which may name the
// user; --title sets another. The title's pixels are those of a picture drawn with that title.
TEST_F(CliTest, MapTitleShowsTheFileNameWithoutItsFoldersOrTheTitleGiven)
{
    using namespace PngPicture;
    std::filesystem::create_directories(dir.File("home/someone"));
    const std::string image = Write("home/someone/sixteen.bin", SixteenBlockImage::Build());
    const ImageListing listing = ListImage(image);
    ImageMap map = MapOfListing(listing, AnalyseListing(listing, MapLayout::MostLegendRows), 1100);
    const MapLayout::Box title = MapLayout(map).Title();
    const auto titleRows = [&](const Picture& picture) {
        std::vector<std::uint32_t> pixels;
        for (double y = title.Y; y < title.Y + 20; ++y)
            for (double x = title.X; x < title.X + title.Width; ++x)
                pixels.push_back(picture.At(x, y));
        return pixels;
    };
    const auto drawnWith = [&](const std::string& name) {
        map.FileName = name;
        return titleRows(Picture(RenderMap(map, MapFormat::Png)));
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string title;
    };
    for (const Case& c : {Case{{"map", image, "-o", "map.png"}, "sixteen.bin"},
                          Case{{"map", "home/someone/sixteen.bin", "-o", "map.png"}, "sixteen.bin"},
                          Case{{"map", image, "-o", "map.png", "--title", "Router dump, 2024"}, "Router dump, 2024"}}) {
        const CliResult result = Run(c.arguments);
        ASSERT_EQ(result.Status, 0) << result.Err;
        const std::vector<std::uint32_t> drawn = titleRows(Picture(ReadFile(dir.File("map.png"))));
        EXPECT_EQ(drawn, drawnWith(c.title)) << c.title;
        EXPECT_NE(drawn, drawnWith(image)) << c.title;
    }
}

// The legend tells what a payload is in libmagic's words, not only its MIME type; the legend
// cuts what does not fit.
TEST_F(CliTest, MapLegendShowsTheDescriptionOfEachPayload)
{
    const std::vector<Kind> kinds = Kinds();
    const std::string image = Write("kinds.bin", KindsImage(kinds));
    const ImageListing listing = ListImage(image);
    const ImageMap map = MapOfListing(listing, AnalyseListing(listing, MapLayout::MostLegendRows), 1100);
    ASSERT_GE(map.Blocks.size(), kinds.size());
    EXPECT_NE(map.Blocks[1].Note.find("gzip compressed data"), std::string::npos) << map.Blocks[1].Note;
    EXPECT_EQ(map.Blocks[1].Note.find("application/gzip"), std::string::npos) << map.Blocks[1].Note;
    EXPECT_NE(map.Blocks[0].Note.find("ELF"), std::string::npos) << map.Blocks[0].Note;
    EXPECT_EQ(map.Blocks[3].Note, "fill 0xFF");
}

} // namespace
