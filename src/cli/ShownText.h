#pragma once

#include "text/ShownBytes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnet {

class Output;

// Plain output shows bytes by the rules of ShownBytes.h.

std::size_t ShownWidth(std::string_view bytes, ShowAs as = ShowAs::ImageText);
// The Put functions return the width of what they wrote.
std::size_t PutShown(Output& out, std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::string Shown(std::string_view bytes, ShowAs as = ShowAs::ImageText);

// The shown text between double quotes, with a double quote inside it shown as \", so the
// quoted text ends where it seems to.
std::size_t QuotedWidth(std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::size_t PutQuoted(Output& out, std::string_view bytes, ShowAs as = ShowAs::ImageText);
std::string Quoted(std::string_view bytes, ShowAs as = ShowAs::ImageText);

// As PutShownPadded, for a column whose rows repeat their texts (a hostile chain gives two
// million rows one name): the shown form of the last text is kept and written again.
class ShownColumn {
public:
    // The width of bytes shown.
    std::size_t Width(std::string_view bytes);
    void PutPadded(Output& out, std::string_view bytes, std::size_t width);

private:
    void Take(std::string_view bytes);

    std::string bytes_;
    std::string shown_;
    bool taken_ = false;
};

// Bytes from an image shown in at most width columns: when the shown text is wider, as much
// of it as leaves one column for "…", which follows; an escape is never split. Nothing in 0
// columns.
std::size_t PutShownCut(Output& out, std::string_view bytes, std::size_t width);

// Bytes from an image shown or quoted as above, in a column of the given width: the spaces
// after them are held back as Output holds padding.
void PutShownPadded(Output& out, std::string_view bytes, std::size_t width);
void PutQuotedPadded(Output& out, std::string_view bytes, std::size_t width);

} // namespace quarnet
