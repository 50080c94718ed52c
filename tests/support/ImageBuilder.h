#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds image bytes in memory: headers placed at chosen positions over a zero-filled
// (or patterned) body. Texts are written as raw bytes, truncated to 16. The one maker of
// chains for the tests: the scripts' images come from it too, by make_test_image
// (MakeTestImage.cpp), so it needs nothing but the C++ library.
class ImageBuilder {
public:
    explicit ImageBuilder(std::size_t size = 0);

    struct Header {
        std::uint32_t length = 0;
        std::uint32_t span = 0;
        std::string name{};
        std::string date{};
        std::string version{};
    };

    ImageBuilder& Put(std::uint32_t pos, const Header& header);
    ImageBuilder& PutBE32(std::uint32_t pos, std::uint32_t value);
    ImageBuilder& PutText(std::uint32_t pos, const std::string& text);
    // Fills bytes [from, size) with the byte pattern of offset % 251, so copies can be checked.
    ImageBuilder& Pattern(std::size_t from = 0);
    ImageBuilder& Resize(std::size_t size);

    // One block of a chain: its header's length and span are both its span.
    struct ChainBlock {
        std::string name;
        std::uint32_t span = 0;
        std::optional<std::string> date{};    // none: "SMT <name>" for the first block (the signature), else "date <name>"
        std::optional<std::string> version{}; // none: "v <name>"
    };
    // What lies around the headers: zero bytes, the Pattern() bytes, or 0xFF (erased flash).
    enum class Fill { Zero, Pattern, Ones };
    struct ChainShape {
        std::size_t size = 0; // of the file; 0: up to the chain's end (longer when a header lies past it)
        Fill fill = Fill::Zero;
        // The last block's length and span reach the walk's bound, 0x1F0000, as an image that
        // can be taken apart and built again has them, though the file ends as the blocks do.
        bool lastToBound = false;
    };

    // Lays out a chain from position 0: one header per block, each starting where the one
    // before it ends. Only the fields of the headers are written over the fill: bytes 0-3
    // and 12-15 keep it.
    static ImageBuilder Chain(const std::vector<ChainBlock>& blocks, const ChainShape& shape);
    // The same over zero bytes, the file size bytes long.
    static ImageBuilder Chain(const std::vector<std::pair<std::string, std::uint32_t>>& blocks, std::size_t size);

    // The most headers a 2 MiB image can make the walk visit: 2,031,575. Every byte is 0xFF
    // but the first header's span, which jumps to the last position inside the bound, and
    // the signature. From there each header spans 0xFFFFFFFF, one byte back, until the span
    // field reaches the signature's "T" at position 26. All but the 15 highest share one
    // name of sixteen 0xFF bytes.
    static ImageBuilder WorstCase();

    // 70 KiB of line feeds, on which libmagic's text rules are at their slowest, holding
    // about 800 blocks with as many distinct payloads: the first header carries the
    // signature and spans 0x1000; bytes 0xCEC to 0x103F are 0xFF, so from 0x1000 every
    // header spans 0xFFFFFFFF, one byte back, and each payload runs to the end of the file.
    static ImageBuilder WhitespaceSteps();

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    void WriteTo(const std::string& fileName) const;

private:
    void Grow(std::size_t end);
    std::vector<std::uint8_t> bytes_;
};
