#include "CliFixture.h"
#include "FormatSamples.h"
#include "PayloadImage.h"

#include "formats/Recompress.h"
#include "image/ImageLayout.h"

#include <string>
#include <vector>

using Raw = FormatSamples::Bytes;

namespace {

// The stream at the start of block `number`'s payload in the image file.
Raw PayloadOfBlock(const Raw& image, std::size_t number)
{
    std::size_t pos = 0;
    for (std::size_t i = 1; i < number; ++i)
        pos += quarnet::BigEndian32(image.data() + pos + quarnet::HeaderSpanOffset);
    const std::size_t span = quarnet::BigEndian32(image.data() + pos + quarnet::HeaderSpanOffset);
    return Raw(image.begin() + static_cast<std::ptrdiff_t>(pos + quarnet::HeaderSize),
               image.begin() + static_cast<std::ptrdiff_t>(pos + span));
}

// An image whose blocks "s0", "s1", ... (blocks 2, 3, ...) hold text as each system tool
// compresses it, after a block "boot"; samples empty when no tool is there.
ImageBuilder ToolStreamsImage(const Raw& text, std::vector<FormatSamples::Sample>& samples)
{
    std::vector<std::string> missing;
    samples = FormatSamples::CompressedByTools(text, missing);
    std::vector<Payload> payloads = {{"boot", Raw(100, 0x11)}};
    for (std::size_t i = 0; i < samples.size(); ++i)
        payloads.push_back({"s" + std::to_string(i), samples[i].Data, 0x4000});
    return EditablePayloadImage(payloads);
}

// A payload made by each system tool, unpacked, changed by one byte and put back with
// --recompress: the block decodes to the changed bytes, in a stream whose header carries the
// original's parameters; the untouched content gives the original stream again (reproducible)
// where the tool and the library are one (xz and liblzma, bzip2 and libbz2, zstd and libzstd).
TEST_F(CliTest, ReplaceRecompressPutsChangedContentBackInTheStreamsOwnFormat)
{
    Raw text = FormatSamples::TextEndingIn(60000, '\n', 1);
    std::vector<FormatSamples::Sample> samples;
    const std::string image = Write("image.bin", ToolStreamsImage(text, samples));
    if (samples.empty())
        GTEST_SKIP() << "no compression tool";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const FormatSamples::Sample& sample = samples[i];
        SCOPED_TRACE(sample.Name);
        const std::string block = "s" + std::to_string(i);
        ASSERT_EQ(Run({"extract", image, block, "--payload", "--unpack"}).Status, 0);
        ASSERT_EQ(ReadFile(dir.File(block + ".bin")), text);

        const CliResult same = Run({"replace", image, block, block + ".bin", "-o", "same.bin", "--recompress"});
        ASSERT_EQ(same.Status, 0) << same.Err;
        EXPECT_NE(same.Out.find("recompressed as " + sample.Format + " ("), std::string::npos) << same.Out;
        if (sample.Format != "gzip") { // gzip's own deflate is not zlib's
            EXPECT_NE(same.Out.find("; the stream that was there is reproducible\n"), std::string::npos) << same.Out;
        }

        Raw changed = text;
        changed[1234] ^= 0x20;
        WriteFile(dir.File("changed.txt"), changed);
        const CliResult result = Run({"replace", image, block, "changed.txt", "-o", "out.bin", "--recompress"});
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        std::filesystem::remove_all(dir.File("back"));
        ASSERT_EQ(Run({"extract", "out.bin", block, "--payload", "--unpack", "-C", "back"}).Status, 0);
        EXPECT_EQ(ReadFile(dir.File("back/" + block + ".bin")), changed);
        const Raw stream = PayloadOfBlock(ReadFile(dir.File("out.bin")), i + 2);
        const std::optional<quarnet::StreamParameters> before = quarnet::ReadStreamParameters(sample.Data);
        const std::optional<quarnet::StreamParameters> after = quarnet::ReadStreamParameters(stream);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->Text(), before->Text());
        EXPECT_EQ(Run({"verify", "out.bin"}).Out.find("FAIL: block " + std::to_string(i + 2)), std::string::npos);
    }
}

// Without --recompress a plain file put where a stream was is written as it is, with a
// warning that names both formats and the option, and a stream given with --recompress is
// encoded again with a warning; --recompress of a block that holds no stream is refused.
TEST_F(CliTest, ReplaceWarnsWhenTheFileIsNotInTheBlocksFormat)
{
    const std::string image =
        Write("image.bin", EditablePayloadImage({{"boot", Raw(100, 0x11)}, {"db", FormatSamples::Gzip(Raw(5000, 'a'))}}));
    WriteFile(dir.File("plain.txt"), Raw(300, 'b'));

    const CliResult plain = Run({"replace", image, "db", "plain.txt", "-o", "out.bin"});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(plain.Err, "quarnet-cli: warning: the block held gzip data and plain.txt holds no known format; it was put "
                         "in as it is (give --recompress to encode it as gzip)\n");
    EXPECT_EQ(Run({"replace", image, "db", "out.bin", "-o", "again.bin"}).Err.find("warning"), std::string::npos);

    // The mirror mistake: the stream given back as it was extracted, with --recompress, is
    // put in encoded twice; it is written all the same (a stream may be content), with a warning.
    WriteFile(dir.File("db.gz"), FormatSamples::Gzip(Raw(300, 'b')));
    const CliResult twice = Run({"replace", image, "db", "db.gz", "-o", "twice.bin", "--recompress"});
    EXPECT_EQ(twice.Status, 0) << twice.Err;
    EXPECT_EQ(twice.Err, "quarnet-cli: warning: db.gz already holds gzip data; --recompress took it as decoded content "
                         "and encoded it as gzip again (leave out --recompress to put it in as it is)\n");
    EXPECT_EQ(Run({"replace", image, "db", "plain.txt", "-o", "once.bin", "--recompress"}).Err, "");

    const CliResult refused = Run({"replace", image, "boot", "plain.txt", "-o", "boot.bin", "--recompress"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("holds no compressed stream"), std::string::npos) << refused.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("boot.bin")));
}

// unpack --decode writes each tool-made stream's content beside its block file and records
// it; pack of the untouched folder is byte for byte the image, and pack after one byte of a
// decoded file changed puts that content back in the stream's own format and parameters.
TEST_F(CliTest, UnpackDecodeThenPackEncodesOnlyWhatChanged)
{
    Raw text = FormatSamples::TextEndingIn(60000, '\n', 1);
    std::vector<FormatSamples::Sample> samples;
    const std::string image = Write("image.bin", ToolStreamsImage(text, samples));
    if (samples.empty())
        GTEST_SKIP() << "no compression tool";

    const CliResult unpacked = Run({"unpack", image, "-C", "parts", "--decode"});
    ASSERT_EQ(unpacked.Status, 0) << unpacked.Err;
    EXPECT_NE(unpacked.Out.find("decoded " + std::to_string(samples.size()) + " compressed payloads"), std::string::npos)
        << unpacked.Out;
    const Raw manifestText = ReadFile(dir.File("parts/manifest.json"));
    const Json manifest = Json::parse(manifestText.begin(), manifestText.end());
    const CliResult same = Run({"pack", "parts", "-o", "same.bin"});
    ASSERT_EQ(same.Status, 0) << same.Err;
    EXPECT_EQ(Lines(same.Out).back(), "no change: identical to the unpacked image");

    for (std::size_t i = 0; i < samples.size(); ++i) {
        const FormatSamples::Sample& sample = samples[i];
        SCOPED_TRACE(sample.Name);
        const Json& decoded = manifest["blocks"][i + 1]["decoded"];
        ASSERT_TRUE(decoded.is_object());
        EXPECT_EQ(decoded["format"], sample.Format);
        EXPECT_EQ(decoded["file"], "0" + std::to_string(i + 2) + "-s" + std::to_string(i) + ".txt");
        EXPECT_EQ(decoded["size"], text.size());
        const std::string file = dir.File("parts/" + decoded["file"].get<std::string>());
        ASSERT_EQ(ReadFile(file), text);
        Raw changed = text;
        changed[777] ^= 0x01;
        WriteFile(file, changed);
        const CliResult packed = Run({"pack", "parts", "-o", "packed.bin"});
        WriteFile(file, text);
        ASSERT_EQ(packed.Status, 0) << packed.Err;
        EXPECT_NE(packed.Out.find("encoded block " + std::to_string(i + 2) + " again from its decoded file"),
                  std::string::npos) << packed.Out;
        std::filesystem::remove_all(dir.File("back"));
        ASSERT_EQ(Run({"extract", "packed.bin", "s" + std::to_string(i), "--payload", "--unpack", "-C", "back"}).Status, 0);
        EXPECT_EQ(ReadFile(dir.File("back/s" + std::to_string(i) + ".bin")), changed);
        const std::optional<quarnet::StreamParameters> before = quarnet::ReadStreamParameters(sample.Data);
        const std::optional<quarnet::StreamParameters> after =
            quarnet::ReadStreamParameters(PayloadOfBlock(ReadFile(dir.File("packed.bin")), i + 2));
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->Text(), before->Text());
    }
}

// The manifest names each decoded stream's format as unpack spells it; pack takes no other
// name there, not even the name of a format that is not a compressed stream's.
TEST_F(CliTest, PackRefusesADecodedFormatItDoesNotKnow)
{
    const std::string image =
        Write("image.bin", EditablePayloadImage({{"boot", Raw(100, 0x11)}, {"db", FormatSamples::Gzip(Raw(5000, 'a'))}}));
    ASSERT_EQ(Run({"unpack", image, "-C", "parts", "--decode"}).Status, 0);
    const Raw manifestText = ReadFile(dir.File("parts/manifest.json"));
    const std::string manifest(manifestText.begin(), manifestText.end());
    const std::string recorded = "\"format\": \"gzip\"";
    ASSERT_NE(manifest.find(recorded), std::string::npos) << manifest;
    for (const char* name : {"bogus", "GZIP", "gzip ", "png", ""}) {
        SCOPED_TRACE(name);
        std::string changed = manifest;
        changed.replace(changed.find(recorded), recorded.size(), "\"format\": \"" + std::string(name) + "\"");
        WriteFile(dir.File("parts/manifest.json"), Raw(changed.begin(), changed.end()));
        const CliResult packed = Run({"pack", "parts", "-o", "out.bin"});
        EXPECT_EQ(packed.Status, 1);
        EXPECT_EQ(packed.Err, "quarnet-cli: manifest.json: blocks[1].decoded.format: expected the name of a compressed "
                              "format: \"gzip\", \"xz\", \"lzma-alone\", \"bzip2\" or \"zstd\"\n");
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.bin")));
    }
}

// The bytes decoded count against --max-bytes before anything is written.
TEST_F(CliTest, UnpackDecodeStopsAtTheLimitBeforeWritingAnything)
{
    const std::string image =
        Write("image.bin", EditablePayloadImage({{"boot", Raw(100, 0x11)}, {"db", FormatSamples::Gzip(Raw(500000, 'a'))}}));
    const CliResult result = Run({"unpack", image, "-C", "parts", "--decode", "--max-bytes", "100K"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("passes the limit of bytes decoded; nothing was written (--max-bytes raises the limit)"),
              std::string::npos) << result.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("parts")));
}

} // namespace
