// make_test_image: writes an image for the scripts' checks to standard output, made by the
// tests' own ImageBuilder::Chain: a chain of blocks from byte 0, one per argument NAME:SPAN
// (SPAN in bytes, at least 64, decimal or 0x-hexadecimal; NAME is everything before the last
// colon), each with a 64-byte header: the big-endian length at 4 and span at 8, the name at
// 16, the date at 32 ("SMT <name>" in the first block, so the image is recognised, else
// "date <name>") and the version at 48 ("v <name>"). The last block spans up to where the
// walk ends (0x1F0000), though the file ends with its given span.
//   make_test_image [--fill zero|pattern|ones] [--date TEXT] [--version TEXT] NAME:SPAN... > image
// --date and --version give the texts of the block named next; --fill what lies around the
// headers (zero bytes by default; pattern: byte i is i % 251).
#include "ImageBuilder.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage(const std::string& problem)
{
    std::cerr << "make_test_image: " << problem << "\n"
              << "usage: make_test_image [--fill zero|pattern|ones] [--date TEXT] [--version TEXT] NAME:SPAN...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<ImageBuilder::ChainBlock> blocks;
    ImageBuilder::ChainShape shape{.lastToBound = true};
    std::optional<std::string> date;
    std::optional<std::string> version;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takesValue = argument == "--fill" || argument == "--date" || argument == "--version";
        if (takesValue && i + 1 == argc)
            return Usage(argument + " needs a value");
        if (argument == "--fill") {
            const std::string_view fill = argv[++i];
            if (fill == "zero")
                shape.fill = ImageBuilder::Fill::Zero;
            else if (fill == "pattern")
                shape.fill = ImageBuilder::Fill::Pattern;
            else if (fill == "ones")
                shape.fill = ImageBuilder::Fill::Ones;
            else
                return Usage("--fill takes zero, pattern or ones");
            continue;
        }
        if (argument == "--date") {
            date = argv[++i];
            continue;
        }
        if (argument == "--version") {
            version = argv[++i];
            continue;
        }
        const std::size_t colon = argument.rfind(':');
        if (colon == std::string::npos)
            return Usage(argument + ": a block is NAME:SPAN");
        std::size_t used = 0;
        unsigned long span = 0;
        try {
            span = std::stoul(argument.substr(colon + 1), &used, 0);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != argument.size() - colon - 1 || span < 64 || span > 0x1F0000)
            return Usage(argument + ": a span is a number from 64 to 0x1F0000");
        blocks.push_back({.name = argument.substr(0, colon), .span = static_cast<std::uint32_t>(span), .date = date,
                          .version = version});
        date.reset();
        version.reset();
    }
    if (blocks.empty())
        return Usage("no block");
    const ImageBuilder image = ImageBuilder::Chain(blocks, shape);
    const auto& bytes = image.Bytes();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        std::perror("make_test_image: standard output");
        return 1;
    }
    return 0;
}
