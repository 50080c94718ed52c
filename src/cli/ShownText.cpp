/*
 * Writes and measures bytes in escaped form, with or without quotes. Measuring and writing walk
 * the same pieces from ForEachPiece, so a width computed beforehand matches what is put out later.
 * Widths are counted in bytes of the shown form, and the Put functions that return a value return
 * that width, from which the padded variants work out their padding. Padding goes through
 * Output::Pad, so it is dropped at the end of a line.
 */
#include "cli/ShownText.h"

#include "cli/Output.h"

#include <algorithm>

namespace quarnet {

namespace {

using ShownBytes::ForEachPiece;

std::size_t Width(std::string_view bytes, ShowAs as, bool quoted)
{
    std::size_t width = 0;
    ForEachPiece(bytes, as, quoted, [&width](std::string_view piece) { width += piece.size(); });
    return width;
}

std::string Text(std::string_view bytes, ShowAs as, bool quoted)
{
    return ShownBytes::Text(bytes, as, quoted);
}

} // namespace

std::size_t ShownWidth(std::string_view bytes, ShowAs as)
{
    return Width(bytes, as, false);
}

std::size_t PutShown(Output& out, std::string_view bytes, ShowAs as)
{
    std::size_t width = 0;
    ForEachPiece(bytes, as, false, [&out, &width](std::string_view piece) {
        out.Put(piece);
        width += piece.size();
    });
    return width;
}

std::string Shown(std::string_view bytes, ShowAs as)
{
    return Text(bytes, as, false);
}

std::size_t QuotedWidth(std::string_view bytes, ShowAs as)
{
    // The 2 is for the quotes, as in PutQuoted.
    return Width(bytes, as, true) + 2;
}

std::size_t PutQuoted(Output& out, std::string_view bytes, ShowAs as)
{
    std::size_t width = 2;
    out.Put('"');
    ForEachPiece(bytes, as, true, [&out, &width](std::string_view piece) {
        out.Put(piece);
        width += piece.size();
    });
    out.Put('"');
    return width;
}

std::string Quoted(std::string_view bytes, ShowAs as)
{
    return '"' + Text(bytes, as, true) + '"';
}

// Returns the columns used, at most width, one of them kept for the ellipsis. Ten plain letters at
// width 6 give five letters and the ellipsis, so 6. At width 5, "ab" followed by a four-byte
// escape leaves room 2, too little for the escape: "ab" and the ellipsis are written and 3 is
// returned.
std::size_t PutShownCut(Output& out, std::string_view bytes, std::size_t width)
{
    if (ShownWidth(bytes) <= width)
        return PutShown(out, bytes);
    if (width == 0)
        return 0;
    // Plain runs may be cut anywhere (they are printable ASCII); an escape goes whole or not at all.
    std::size_t room = width - 1;
    // ForEachPiece goes on after the cut, so this flag silences the rest. Without it, a short
    // piece after a dropped escape would still fit the room left and be written out of place.
    bool full = false;
    ForEachPiece(bytes, ShowAs::ImageText, false, [&](std::string_view piece) {
        if (full)
            return;
        const bool escape = piece.size() > 1 && piece[0] == '\\';
        if (piece.size() > room) {
            if (!escape)
                out.Put(piece.substr(0, room));
            room = escape ? room : 0;
            full = true;
            return;
        }
        out.Put(piece);
        room -= piece.size();
    });
    out.Put("…");
    return width - room;
}

void PutShownPadded(Output& out, std::string_view bytes, std::size_t width)
{
    const std::size_t shown = PutShown(out, bytes);
    // Text wider than the column gets no padding; the min prevents an unsigned wrap.
    out.Pad(width - std::min(width, shown));
}

// Keeps the shown form of the last value, so Width followed by PutPadded, or a run of equal
// values, escapes the bytes once. Any other value replaces it.
void ShownColumn::Take(std::string_view bytes)
{
    if (taken_ && bytes == bytes_)
        return;
    bytes_.assign(bytes);
    shown_ = Text(bytes, ShowAs::ImageText, false);
    taken_ = true;
}

std::size_t ShownColumn::Width(std::string_view bytes)
{
    Take(bytes);
    return shown_.size(); // the shown form of image text is ASCII: a column a byte
}

void ShownColumn::PutPadded(Output& out, std::string_view bytes, std::size_t width)
{
    Take(bytes);
    out.Put(shown_);
    out.Pad(width - std::min(width, shown_.size()));
}

void PutQuotedPadded(Output& out, std::string_view bytes, std::size_t width)
{
    const std::size_t quoted = PutQuoted(out, bytes);
    out.Pad(width - std::min(width, quoted));
}

} // namespace quarnet
