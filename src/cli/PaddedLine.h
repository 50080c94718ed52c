#pragma once

#include "Output.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Writes one line of aligned columns. Padding is held back until more text follows, so a
// line never ends in spaces, whatever its last columns hold.
class PaddedLine {
public:
    explicit PaddedLine(Output& out);

    // Empty text writes nothing, so the padding before it stays held back.
    PaddedLine& Text(std::string_view text);
    // Bytes from an image, shown as ShownText shows them.
    PaddedLine& Image(std::string_view bytes);
    // Bytes from an image between double quotes, shown as ShownText's Quoted shows them.
    PaddedLine& Quoted(std::string_view bytes);
    PaddedLine& Hex32(std::uint32_t value);
    PaddedLine& Decimal(std::uint64_t value);

    PaddedLine& TextPadded(std::string_view text, std::size_t width);
    PaddedLine& ImagePadded(std::string_view bytes, std::size_t width);
    PaddedLine& DecimalRight(std::uint64_t value, std::size_t width);
    PaddedLine& Spaces(std::size_t count);
    // Ends the line, dropping the padding held back.
    void End();

private:
    void PutHeldSpaces();

    Output& out_;
    std::size_t heldSpaces_ = 0;
};

std::size_t DecimalWidth(std::uint64_t value);
