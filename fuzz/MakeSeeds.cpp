// Writes the fuzzer's seed corpus into the folder given: small images that each lead the
// walks somewhere of their own. All stay within the fuzzer's -max_len (1024 bytes): spans
// reach the rest of the front from a small file, since bytes past a file's end read as zero.
//   fuzz_seeds <folder>

#include "FormatSamples.h"
#include "ImageBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t Bound = 0x1F0000;

// A chain of blocks named first, second and then the rest, ending with a span to the bound.
ImageBuilder Named(const std::vector<std::string>& names, std::uint32_t blockSize = 0x80)
{
    std::vector<std::pair<std::string, std::uint32_t>> blocks;
    for (const std::string& name : names)
        blocks.emplace_back(name, blockSize);
    blocks.back().second = Bound;
    return ImageBuilder::Chain(blocks, names.size() * blockSize);
}

void PayloadPlace(ImageBuilder& image, std::size_t at, const std::vector<std::uint8_t>& bytes)
{
    auto& all = image.Bytes();
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), all.size() - at)),
              all.begin() + static_cast<std::ptrdiff_t>(at));
    std::fill(all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), at + bytes.size())), all.end(), 0xFF);
}

std::vector<std::pair<std::string, ImageBuilder>> Seeds()
{
    std::vector<std::pair<std::string, ImageBuilder>> seeds;
    auto add = [&](std::string name, ImageBuilder image) { seeds.emplace_back(std::move(name), std::move(image)); };

    add("valid-multi-block",
        ImageBuilder::Chain({{"boot", 0x80}, {"maincodeC", 0x100}, {"logo", 0xC0}, {"maincodeC", 0x40}, {"tail", Bound}}, 0x400).Pattern(0x2C0));
    add("device-eta", Named({"boot", "maincodeES", "data"}));
    add("device-beta-duplicate", Named({"maincodeC", "maincodeC", "maincodeC"}));

    // Every header 64 bytes after the one before.
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back("b" + std::to_string(i % 7));
    add("back-to-back-headers", Named(names, 64));

    // The densest chain: the bytes 00 00 00 04 repeated, so every header steps by 4.
    ImageBuilder dense(1024);
    for (std::uint32_t pos = 0; pos < 1024; pos += 4)
        dense.PutBE32(pos, 4);
    add("densest-chain", dense);

    add("wrap-around",
        ImageBuilder(0x200).Put(0, {.span = 0x100, .name = "A", .date = "SMT"})
            .Put(0x100, {.span = 0xFFFFFFF0, .name = "B"})
            .Put(0xF0, {.span = Bound, .name = "C"}));
    add("looping-chain",
        ImageBuilder(0xC0).Put(0, {.span = 0x40, .name = "A", .date = "SMT"})
            .Put(0x40, {.span = 0x40, .name = "B"})
            .Put(0x80, {.span = 0xFFFFFFC0, .name = "B"}));
    add("loop-back-to-the-start",
        ImageBuilder(0x80).Put(0, {.span = 0x40, .name = "A", .date = "SMT"}).Put(0x40, {.span = 0xFFFFFFC0, .name = "B"}));
    add("length-steps-then-zero-step",
        ImageBuilder(0x340).Put(0, {.length = 0x300, .span = 0, .name = "L", .date = "SMT"})
            .Put(0x300, {.length = 0, .span = 0, .name = ""}));

    // Far jumps from a small file: past its end the front reads as zero.
    add("jump-to-last-visited", ImageBuilder(0x40).Put(0, {.span = Bound - 17, .name = "far", .date = "SMT"}));
    add("jump-to-bound", ImageBuilder(0x40).Put(0, {.span = Bound - 16, .name = "far", .date = "SMT"}));
    add("span-past-the-file",
        ImageBuilder(0x100).Put(0, {.span = 0x80, .name = "A", .date = "SMT"})
            .Put(0x80, {.span = 0x100000, .name = "big"}).Pattern(0xC0));
    add("empty-names", Named({"", "", "x", ""}));

    // Names that must never become paths, names with high and control bytes, full 16-byte
    // names and the name that points the output at the image itself.
    const std::vector<std::string> odd = {
        "../escape", "a/b", "a\\b", "C:x", ":", "/", "..", ".", "\xff\xfe\x80\xe9t\xe9",
        "\x01\x1f\x7f", "sixteen-bytes-ab", "image", " ", "*?<>|\"",
    };
    for (std::size_t i = 0; i < odd.size(); ++i)
        add("name-" + std::to_string(i), Named({"boot", odd[i], "data", odd[i]}));

    // Payloads of the formats whose data ends are found, each padded with 0xFF up to the
    // next block, and alone as the whole input.
    for (const auto& sample : FormatSamples::Made()) {
        if (sample.Data.size() > 900)
            continue;
        std::string name = "format-" + sample.Format + "-" + std::to_string(seeds.size());
        ImageBuilder image = ImageBuilder::Chain({{"boot", 0x40}, {"data", 1024 - 0x40}}, 1024);
        PayloadPlace(image, 0x80, sample.Data);
        add(name, image);
        ImageBuilder alone(sample.Data.size());
        alone.Bytes() = sample.Data;
        add(name + "-alone", alone);
        // The same stream damaged near its end, where the check values are: corrupt, not
        // another kind of data.
        if (sample.Data.size() > 16) {
            ImageBuilder damaged = alone;
            damaged.Bytes()[sample.Data.size() - 5] ^= 0x10;
            add(name + "-damaged", damaged);
        }
    }
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (const auto& [name, image] : Seeds())
        image.WriteTo((folder / name).string());
    return 0;
}
