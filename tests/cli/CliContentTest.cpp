#include "CliFixture.h"
#include "PayloadKinds.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint32_t Span = 0x8000;

struct Kind {
    std::string name;
    std::vector<std::uint8_t> payload; // followed by padding up to the span
    std::uint8_t padding;
    std::string mime;
    std::optional<std::string> fill;
};

std::vector<Kind> Kinds()
{
    return {
        {"boot", PayloadKinds::Elf(), 0x00, "application/x-executable", std::nullopt},
        {"db", PayloadKinds::Gzip(30000), 0xFF, "application/gzip", std::nullopt},
        {"crypt", PayloadKinds::Random(Span - 64), 0xFF, "application/octet-stream", std::nullopt},
        {"ones", {}, 0xFF, "application/octet-stream", "0xFF"},
        {"zeros", {}, 0x00, "application/octet-stream", "0x00"},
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
        EXPECT_EQ(Names(content), (std::vector<std::string>{"mime", "description", "entropy", "fill", "data_size"}));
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
    EXPECT_EQ(table[1].rfind("#  Name   Data size  Entropy  Fill  Type", 0), 0u) << table[1];
    EXPECT_EQ(table[3].rfind("2  db         ", 0), 0u) << table[3];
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

} // namespace
