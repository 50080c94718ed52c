#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds image bytes in memory: headers placed at chosen positions over a zero-filled
// (or patterned) body. Texts are written as raw bytes, truncated to 16.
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

    // Lays out a chain from position 0: one header per block, each spanning its size.
    // The first block's date text starts with the signature "SMT".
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
