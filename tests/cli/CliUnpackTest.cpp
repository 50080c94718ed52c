#include "CliFixture.h"
#include "FormatSamples.h"
#include "PayloadImage.h"

#include <zlib.h>
#include <zstd.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <fcntl.h>
#include <string>
#include <vector>

using Raw = FormatSamples::Bytes;

namespace {

struct Packer {
    std::string Name; // the block's name
    Raw (*Pack)(const Raw&);
    std::string Extension; // as --ext auto names it
    std::string Format;    // as the messages name it
};

const std::vector<Packer>& Packers()
{
    static const std::vector<Packer> packers = {
        {"gz", FormatSamples::Gzip, ".gz", "gzip"},          {"xz", FormatSamples::Xz, ".xz", "xz"},
        {"lzma", FormatSamples::LzmaAlone, ".lzma", "lzma-alone"}, {"bz2", FormatSamples::Bzip2, ".bz2", "bzip2"},
        {"zst", FormatSamples::Zstd, ".zst", "zstd"},
    };
    return packers;
}

// More than one 64 KiB piece, text and bytes of every value.
Raw Original()
{
    Raw bytes = FormatSamples::TextEndingIn(100000, '.', 1);
    for (int i = 0; i < 50000; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 13 + i / 256));
    return bytes;
}

TEST_F(CliTest, ExtractUnpackWritesEachCompressedPayloadAsItsOriginalBytes)
{
    const Raw original = Original();
    std::vector<Payload> payloads;
    for (const Packer& packer : Packers())
        payloads.push_back({packer.Name, packer.Pack(original)});
    const Raw text = FormatSamples::TextEndingIn(3000, '!', 1);
    payloads.push_back({"plain", text});
    const std::string image = Write("image.bin", PayloadImage(payloads));

    const CliResult result = Run({"extract", image, "--all", "--payload", "--unpack"});

    ASSERT_EQ(result.Status, 0) << result.Err;
    for (const Packer& packer : Packers()) {
        SCOPED_TRACE(packer.Name);
        EXPECT_EQ(ReadFile(dir.File(packer.Name + ".bin")), original);
        EXPECT_NE(result.Out.find("wrote " + packer.Name + ".bin (" + std::to_string(original.size()) + " bytes)"),
                  std::string::npos) << result.Out;
    }
    // Not compressed: written as --trim writes it, and said so.
    EXPECT_EQ(ReadFile(dir.File("plain.bin")), text);
    EXPECT_NE(result.Err.find("plain.bin: the payload is in no compressed format; it was written as --trim writes it"),
              std::string::npos) << result.Err;
}

// A stream that ends where the block does, before its own end: an error naming the block
// and the library's message, no file, and the earlier file of that name kept.
TEST_F(CliTest, ExtractUnpackOfAStreamCutShortLeavesNoFileAndKeepsTheEarlierOne)
{
    const Raw original = Original();
    for (const Packer& packer : Packers()) {
        SCOPED_TRACE(packer.Name);
        const Raw packed = packer.Pack(original);
        const Raw cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() * 2 / 3));
        const std::string image = Write("cut.bin", PayloadImage({{packer.Name, cut, 0}}));
        WriteFile(dir.File(packer.Name + ".bin"), {'o', 'l', 'd'});

        const CliResult result = Run({"extract", image, packer.Name, "--payload", "--unpack"});

        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "quarnet-cli: cannot unpack the payload of block \"" + packer.Name + "\" at 0x00000000: " +
                                  packer.Format + ": the compressed data ends before its stream does; no file was written\n");
        EXPECT_EQ(ReadFile(dir.File(packer.Name + ".bin")), (Raw{'o', 'l', 'd'}));
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"cut.bin", packer.Name + ".bin"}));
        std::filesystem::remove(dir.File(packer.Name + ".bin"));
    }
}

// Streams of zeros: gzip members of 64 MiB each (about 1000:1), zstd frames of 1 GiB each
// (far more). A 2 MiB image then holds gigabytes, tens of them for zstd.
Raw GzipOfZeros(std::size_t size)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const Raw zeros(1 << 20, 0);
    Raw out(deflateBound(&z, size));
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    for (std::size_t done = 0; done < size; done += zeros.size()) {
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(zeros.size());
        EXPECT_EQ(deflate(&z, done + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH), done + zeros.size() >= size ? Z_STREAM_END : Z_OK);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Raw ZstdOfZeros(std::size_t size)
{
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setPledgedSrcSize(context, size);
    const Raw zeros(1 << 20, 0);
    Raw out(1 << 20);
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    for (std::size_t done = 0; done < size; done += zeros.size()) {
        ZSTD_inBuffer input{zeros.data(), zeros.size(), 0};
        const bool last = done + zeros.size() >= size;
        std::size_t left = 0;
        do
            left = ZSTD_compressStream2(context, &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
        while (!ZSTD_isError(left) && (input.pos < input.size || (last && left != 0)));
        EXPECT_FALSE(ZSTD_isError(left));
    }
    ZSTD_freeCCtx(context);
    out.resize(output.pos);
    return out;
}

Raw Repeated(const Raw& one, std::size_t within)
{
    Raw all;
    while (all.size() + one.size() <= within)
        all.insert(all.end(), one.begin(), one.end());
    return all;
}

// Every compressed format as a bomb. The xz one is a 2 MiB image that unpacks to 13 GiB,
// 6,500 times its size, past the ratio up to which its end is looked for: it is still xz,
// and --unpack decodes it until the limit stops it. A small --max-bytes shows it without
// the disk.
TEST_F(CliTest, ExtractUnpackStopsADecompressionBombAtTheLimitAndLeavesNoFile)
{
    const Raw zeros(16u << 20, 0);
    const std::vector<std::pair<Payload, std::string>> bombs = {
        {{"gz", Repeated(GzipOfZeros(64u << 20), 2u << 20)}, "gzip"},
        {{"zst", Repeated(ZstdOfZeros(std::size_t{1} << 30), 2u << 20)}, "zstd"},
        {{"xz", Repeated(FormatSamples::Xz(zeros), 2u << 20)}, "xz"},
        {{"lzma", FormatSamples::LzmaAlone(zeros)}, "lzma-alone"},
        {{"bz2", FormatSamples::Bzip2(zeros)}, "bzip2"},
    };
    for (const auto& [bomb, format] : bombs) {
        SCOPED_TRACE(bomb.Name);
        const std::string image = Write("bomb.bin", PayloadImage({bomb}));
        WriteFile(dir.File(bomb.Name + ".bin"), {'o', 'l', 'd'});
        const Json info = RunJson({"info", "--content", "--json", image});
        EXPECT_EQ(info["blocks"][0]["content"]["format"], format);

        const CliResult result = Run({"extract", image, bomb.Name, "--payload", "--unpack", "--max-bytes", "10M"});

        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "quarnet-cli: extract stopped at " + bomb.Name + ".bin: writing it would pass the limit of " +
                                  std::to_string(10u << 20) + " bytes (--max-bytes raises the limit); neither it nor a "
                                  "later block was written\n");
        EXPECT_EQ(ReadFile(dir.File(bomb.Name + ".bin")), (Raw{'o', 'l', 'd'}));
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"bomb.bin", bomb.Name + ".bin"}));
        std::filesystem::remove(dir.File(bomb.Name + ".bin"));
    }
}

// --stdout passes the bytes on as they come: held in memory until the end, a zstd bomb
// under --max-bytes 100M needed 100 MB more than this 80 MB data limit gives. At the limit
// the bytes written stay written, and the message says so.
TEST_F(CliTest, ExtractStdoutStreamsAnUnpackedBombAndKeepsWhatWentOutAtTheLimit)
{
    const std::string image = Write("bomb.bin", PayloadImage({{"zst", Repeated(ZstdOfZeros(std::size_t{1} << 30), 2u << 20)}}));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps its shadow memory past any such limit: the memory is held to it in
    // the other builds, the bytes and the message here too.
    const std::string limitMemory;
#else
    const std::string limitMemory = "ulimit -d 81920 && ";
#endif
    const CliResult result = RunCliUnder({"sh", "-c", limitMemory + "exec \"$0\" \"$@\" > out.bin"},
                                         {"extract", image, "zst", "--payload", "--unpack", "--stdout", "--max-bytes", "100M"},
                                         dir.Path());
    EXPECT_EQ(result.Status, 1);
    const std::uint64_t limit = 100u << 20;
    EXPECT_EQ(std::filesystem::file_size(dir.File("out.bin")), limit);
    EXPECT_EQ(result.Err, "quarnet-cli: extract stopped standard output after " + std::to_string(limit) +
                              " bytes: more would pass the limit of " + std::to_string(limit) +
                              " bytes (--max-bytes raises the limit); the " + std::to_string(limit) +
                              " bytes before that point were written and stay written\n");
}

// Streams that unpack to more than 1100 times their size, past the ratio up to which their
// ends are looked for: info --content tells their format and that their end was not found,
// the data size is by the padding rule, --trim says so, and --unpack decodes each whole,
// up to where its stream ends, before the padding.
TEST_F(CliTest, AStreamWhoseEndIsNotFoundKeepsItsFormatAndUnpacksWhole)
{
    const Raw zeros(8u << 20, 0);
    struct Case {
        std::string Name;
        Raw Packed;
        std::string Format;
    };
    const std::vector<Case> cases = {
        {"xz", FormatSamples::Xz(zeros), "xz"},
        {"lzma", FormatSamples::LzmaAlone(zeros), "lzma-alone"},
        {"bz2", FormatSamples::Bzip2(zeros), "bzip2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string image = Write("image.bin", PayloadImage({{c.Name, c.Packed}}));

        const Json content = RunJson({"info", "--content", "--json", image})["blocks"][0]["content"];
        EXPECT_EQ(content["format"], c.Format);
        EXPECT_EQ(content["data_end"], "padding");
        EXPECT_EQ(content["data_size"], c.Packed.size());
        EXPECT_EQ(content["unpacked_size"], nullptr);
        const CliResult table = Run({"info", "--content", image});
        EXPECT_NE(table.Out.find("  padding (" + c.Format + ": end not found)  "), std::string::npos) << table.Out;
        EXPECT_NE(table.Out.find("\n1 payload shows \"end not found\": a compressed stream is decoded to find its end "
                                 "only up to 1100 bytes out per byte in, and for at most 1 s in all; past that the data "
                                 "size is by the padding rule (extract --unpack decodes the stream whole, within "
                                 "--max-bytes)\n"),
                  std::string::npos) << table.Out;

        const CliResult trimmed = Run({"extract", image, c.Name, "--payload", "--trim"});
        EXPECT_EQ(trimmed.Status, 0) << trimmed.Err;
        EXPECT_EQ(ReadFile(dir.File(c.Name + ".bin")), c.Packed);
        EXPECT_EQ(trimmed.Err, "quarnet-cli: " + c.Name + ".bin: its " + c.Format + " stream's end was not found within "
                               "1100 bytes unpacked per byte; the trailing padding was cut (--unpack decodes it whole)\n");

        const CliResult unpacked = Run({"extract", image, c.Name, "--payload", "--unpack"});
        EXPECT_EQ(unpacked.Status, 0) << unpacked.Err;
        EXPECT_EQ(unpacked.Err, "");
        EXPECT_EQ(unpacked.Out, "wrote " + c.Name + ".bin (" + std::to_string(zeros.size()) + " bytes)\n");
        EXPECT_EQ(ReadFile(dir.File(c.Name + ".bin")), zeros);
        std::filesystem::remove(dir.File(c.Name + ".bin"));
    }
}

// zstd frames state their sizes: info shows the total without decoding it, marked as stated.
TEST_F(CliTest, InfoContentShowsTheUnpackedSizeAZstdPayloadStates)
{
    const Raw frame = ZstdOfZeros(std::size_t{1} << 30);
    const Raw frames = Repeated(frame, 2u << 20);
    const std::uint64_t total = (frames.size() / frame.size()) << 30;
    const std::string image = Write("image.bin", PayloadImage({{"zst", frames}}));

    const Json json = RunJson({"info", "--content", "--json", image});
    const Json content = json["blocks"][0]["content"];
    EXPECT_EQ(content["data_end"], "zstd");
    EXPECT_EQ(content["unpacked_size"], total);
    EXPECT_EQ(content["unpacked_size_stated"], true);
    const CliResult table = Run({"info", "--content", image});
    EXPECT_NE(table.Out.find("  zstd → " + std::to_string(total) + " (stated)  "), std::string::npos) << table.Out;
}

const std::map<std::string, std::string> ExtensionOfFormat = {
    {"gzip", ".gz"},   {"xz", ".xz"},   {"lzma-alone", ".lzma"},     {"bzip2", ".bz2"},     {"zstd", ".zst"},
    {"jpeg", ".jpg"},  {"png", ".png"}, {"elf", ".elf"},             {"squashfs", ".squashfs"},
    {"cramfs", ".cramfs"}, {"jffs2", ".jffs2"},
};

Raw RandomBytes(std::size_t size)
{
    Raw bytes(size);
    std::uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

// A stream that its library rejects is corrupt however soon the damage comes: an error
// naming the block, where and the library's message, and no file, also when the decoder
// fails before its first byte of output. Only a payload whose header is no stream's is
// written as --trim writes it.
TEST_F(CliTest, ExtractUnpackOfACorruptStreamIsAnErrorHoweverSoonItFails)
{
    const Raw original = RandomBytes(400000);
    Raw late = FormatSamples::Gzip(original);
    for (std::size_t i = late.size() * 3 / 4; i < late.size() * 3 / 4 + 64; ++i)
        late[i] ^= 0x5A;
    // zlib stores random bytes as they are, in blocks that start with their length and its
    // complement: a changed length is refused at once.
    Raw early = FormatSamples::Gzip(original);
    early[11] ^= 0x5A;
    early[12] ^= 0x5A;
    Raw plain = RandomBytes(3000);
    plain[0] = 0x1F; // gzip's magic, method 7: no gzip header
    plain[1] = 0x8B;
    plain[2] = 0x07;
    const std::string image = Write("image.bin", PayloadImage({{"late", late}, {"early", early}, {"plain", plain}}));
    WriteFile(dir.File("early.bin"), Raw{'o', 'l', 'd'});

    const CliResult result = Run({"extract", image, "late", "early", "plain", "--payload", "--unpack"});

    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "wrote plain.bin (3000 bytes)\n");
    EXPECT_NE(result.Err.find("quarnet-cli: cannot unpack the payload of block \"late\" at 0x00000000: gzip: corrupt at byte "),
              std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("quarnet-cli: cannot unpack the payload of block \"early\" at 0x"), std::string::npos)
        << result.Err;
    EXPECT_NE(result.Err.find(": gzip: corrupt at byte 15: invalid stored block lengths; no file was written\n"),
              std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("plain.bin: the payload is in no compressed format"), std::string::npos) << result.Err;
    EXPECT_EQ(ReadFile(dir.File("early.bin")), (Raw{'o', 'l', 'd'})); // the older file stays
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "early.bin", "plain.bin"}));
}

TEST_F(CliTest, ExtractExtAutoNamesEachFileByItsContent)
{
    std::vector<Payload> payloads;
    std::map<std::string, std::string> expected; // block name: file name
    std::size_t i = 0;
    for (const FormatSamples::Sample& sample : FormatSamples::Made()) {
        const std::string name = "s" + std::to_string(i++);
        payloads.push_back({name, sample.Data});
        expected[name] = name + ExtensionOfFormat.at(sample.Format);
    }
    payloads.push_back({"notes", FormatSamples::TextEndingIn(2000, '\n', 1)});
    expected["notes"] = "notes.txt";
    payloads.push_back({"noise", RandomBytes(3000)});
    expected["noise"] = "noise.bin";
    Raw control = FormatSamples::TextEndingIn(2000, '\n', 1);
    control[1000] = 0x1B; // one escape byte: not text
    payloads.push_back({"control", control});
    expected["control"] = "control.bin";
    const std::string image = Write("image.bin", PayloadImage(payloads));

    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--payload", "--ext", "auto"}, {"--payload", "--trim", "--ext", "auto"}}) {
        SCOPED_TRACE(options.size());
        std::vector<std::string> arguments = {"extract", image, "--all"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliResult result = Run(arguments);
        ASSERT_EQ(result.Status, 0) << result.Err;
        std::set<std::string> files{"image.bin"};
        for (const auto& [name, file] : expected) {
            files.insert(file);
            EXPECT_NE(result.Out.find("wrote " + file + " ("), std::string::npos) << name << "\n" << result.Out;
        }
        // The walk's last header, past the file's end, has an empty payload: .bin.
        EXPECT_NE(result.Out.find("wrote .bin (0 bytes)"), std::string::npos) << result.Out;
        files.insert(".bin");
        EXPECT_EQ(FilesIn(dir.Path()), files);
        for (const auto& [name, file] : expected)
            if (file != "image.bin")
                std::filesystem::remove(dir.File(file));
        std::filesystem::remove(dir.File(".bin"));
    }
}

TEST_F(CliTest, ExtractExtAutoWithUnpackNamesTheFileByWhatWasUnpacked)
{
    Raw elf;
    for (const FormatSamples::Sample& sample : FormatSamples::Made())
        if (sample.Format == "elf")
            elf = sample.Data;
    ASSERT_FALSE(elf.empty());
    const Raw text = FormatSamples::TextEndingIn(100000, '\n', 1);
    const std::string image = Write("image.bin", PayloadImage({
        {"kernel", FormatSamples::LzmaAlone(elf)},
        {"readme", FormatSamples::Gzip(text)},
        {"blob", FormatSamples::Xz(RandomBytes(5000))},
        {"packed", FormatSamples::Bzip2(FormatSamples::Gzip(text))},
        {"plain", text},
    }));

    const CliResult result = Run({"extract", image, "kernel", "readme", "blob", "packed", "plain", "--payload",
                                  "--unpack", "--ext", "auto"});

    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(ReadFile(dir.File("kernel.elf")), elf);
    EXPECT_EQ(ReadFile(dir.File("readme.txt")), text);
    EXPECT_EQ(ReadFile(dir.File("blob.bin")), RandomBytes(5000));
    EXPECT_EQ(ReadFile(dir.File("packed.gz")), FormatSamples::Gzip(text)); // one layer only
    EXPECT_EQ(ReadFile(dir.File("plain.txt")), text);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin", "kernel.elf", "readme.txt", "blob.bin",
                                                          "packed.gz", "plain.txt"}));
}

TEST_F(CliTest, ExtractStdoutWritesTheOneBlockNamedAndNothingElse)
{
    const Raw original = Original();
    const std::string image = Write("image.bin", PayloadImage({
        {"boot", FormatSamples::TextEndingIn(500, '\n', 1)},
        {"db", FormatSamples::Xz(original)},
        {"twice", {1, 2, 3}},
        {"twice", {4, 5, 6}},
    }));
    const CliResult unpacked = Run({"extract", image, "db", "--payload", "--unpack", "--stdout"});
    ASSERT_EQ(unpacked.Status, 0) << unpacked.Err;
    EXPECT_EQ(unpacked.Err, "");
    EXPECT_EQ(Raw(unpacked.Out.begin(), unpacked.Out.end()), original);
    const CliResult block = Run({"extract", image, "boot", "--stdout"});
    ASSERT_EQ(block.Status, 0) << block.Err;
    EXPECT_EQ(Raw(block.Out.begin(), block.Out.end()), ExtractOf(ReadFile(image), 0, 64 + 500 + 0x400));
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));

    const CliResult several = Run({"extract", image, "twice", "--stdout"});
    EXPECT_EQ(several.Status, 1);
    EXPECT_EQ(several.Out, "");
    EXPECT_EQ(several.Err, "quarnet-cli: 2 blocks are named \"twice\" (chain numbers 3 to 4); --stdout writes one block, "
                           "so nothing was written (extract --numbered writes each to a file)\n");
    const CliResult missing = Run({"extract", image, "nothing", "--stdout"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_NE(missing.Err.find("no block named \"nothing\""), std::string::npos) << missing.Err;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"extract", image, "--all", "--stdout"},
          {"extract", image, "boot", "db", "--stdout"},
          {"extract", image, "boot", "--stdout", "--numbered"},
          {"extract", image, "boot", "--stdout", "-C", "out"}}) {
        const CliResult refused = Run(arguments);
        EXPECT_EQ(refused.Status, 2) << arguments.back();
        EXPECT_EQ(refused.Out, "");
    }
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"image.bin"}));
}

// Standard output on a terminal (a pseudo-terminal here): refused before a byte is written.
TEST_F(CliTest, ExtractStdoutRefusesATerminal)
{
    const std::string image = Write("image.bin", PayloadImage({{"boot", RandomBytes(500)}}));
    const std::optional<TerminalResult> result =
        RunCliOnTerminal({"extract", image, "boot", "--stdout"}, dir.Path(), TerminalRun::Output());
    if (!result)
        GTEST_SKIP() << "no pseudo-terminal here";
    EXPECT_EQ(result->Status, 1);
    EXPECT_EQ(result->Err, "quarnet-cli: standard output is a terminal; extract --stdout writes binary data only to a pipe or a "
                           "file (add \"| ...\" or \"> FILE\")\n");
    // What reached the terminal: nothing.
    EXPECT_EQ(result->Terminal, "");
}

} // namespace
