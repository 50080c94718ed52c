/*
 * Lays out one line of columns on top of an Output. Spaces only adds to a count; the next text or
 * number writes that many spaces and resets it, and End discards it. Left-aligned columns add
 * their padding after the text, right-aligned ones before it.
 */
#include "PaddedLine.h"

#include "ShownText.h"

#include <algorithm>

// Counts divisions by ten: 1234 takes three, so its width is 4, and 0 has width 1.
std::size_t DecimalWidth(std::uint64_t value)
{
    std::size_t width = 1;
    for (; value >= 10; value /= 10)
        ++width;
    return width;
}

namespace {

std::size_t PaddingFor(std::size_t used, std::size_t width)
{
    // The min keeps the unsigned subtraction from wrapping: 12 used in a width of 8 gives 0.
    return width - std::min(width, used);
}

} // namespace

PaddedLine::PaddedLine(Output& out)
    : out_(out)
{
}

void PaddedLine::PutHeldSpaces()
{
    out_.PutSpaces(heldSpaces_);
    heldSpaces_ = 0;
}

PaddedLine& PaddedLine::Text(std::string_view text)
{
    if (text.empty())
        return *this;
    PutHeldSpaces();
    out_.Put(text);
    return *this;
}

PaddedLine& PaddedLine::Image(std::string_view bytes)
{
    if (bytes.empty())
        return *this;
    PutHeldSpaces();
    PutShown(out_, bytes);
    return *this;
}

PaddedLine& PaddedLine::Quoted(std::string_view bytes)
{
    // No test for empty bytes here: the two quotes are written even then.
    PutHeldSpaces();
    PutQuoted(out_, bytes);
    return *this;
}

PaddedLine& PaddedLine::Hex32(std::uint32_t value)
{
    PutHeldSpaces();
    out_.PutHex32(value);
    return *this;
}

PaddedLine& PaddedLine::Decimal(std::uint64_t value)
{
    PutHeldSpaces();
    out_.PutDecimal(value);
    return *this;
}

PaddedLine& PaddedLine::TextPadded(std::string_view text, std::size_t width)
{
    Text(text);
    return Spaces(PaddingFor(text.size(), width));
}

PaddedLine& PaddedLine::ImagePadded(std::string_view bytes, std::size_t width)
{
    Image(bytes);
    // Measured in shown form, since an escape can be wider than its byte.
    return Spaces(PaddingFor(ShownWidth(bytes), width));
}

PaddedLine& PaddedLine::DecimalRight(std::uint64_t value, std::size_t width)
{
    Spaces(PaddingFor(DecimalWidth(value), width));
    return Decimal(value);
}

PaddedLine& PaddedLine::Spaces(std::size_t count)
{
    heldSpaces_ += count;
    return *this;
}

void PaddedLine::End()
{
    heldSpaces_ = 0;
    out_.Put('\n');
}
