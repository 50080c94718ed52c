/*
 * Paints a whole map picture onto one cairo context, part by part, in boxes and scales taken from
 * MapLayout. PaintMap calls the part painters in a fixed order, and what comes later lies over
 * what came before. They share the context's current colour, font and line width, so each sets
 * what it needs first. Text is measured in the font set at that moment, so SetFont has to come
 * before TextWidth or BoxOfText. Cairo keeps a drawing error in the context's status, which the
 * caller reads after PaintMap returns.
 */
#include "drawing/MapPainter.h"

#include "drawing/MapTextFit.h"
#include "map/MapTexts.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quarnet {

namespace {

using Box = MapLayout::Box;
using Colour = MapLayout::Colour;

constexpr const char* FontFamily = "DejaVu Sans";
constexpr Colour Ink{0.10, 0.10, 0.12};
constexpr Colour Faint{0.45, 0.45, 0.50};
constexpr Colour Warning{0.80, 0.10, 0.10};

void SetColour(cairo_t* cr, const Colour& colour)
{
    cairo_set_source_rgb(cr, colour.R, colour.G, colour.B);
}

void SetFont(cairo_t* cr, double size, bool bold = false)
{
    cairo_select_font_face(cr, FontFamily, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Draws text with its baseline at y, starting at x.
void Text(cairo_t* cr, double x, double y, const std::string& text)
{
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

void FillBox(cairo_t* cr, const Box& box)
{
    cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
    cairo_fill(cr);
}

void DashedLine(cairo_t* cr, double x, double y0, double y1)
{
    static constexpr double Dashes[] = {4.0, 3.0};
    cairo_save(cr);
    cairo_set_dash(cr, Dashes, 2, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, std::round(x) + 0.5, y0);
    cairo_line_to(cr, std::round(x) + 0.5, y1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

std::string WalkEndText(const ImageMap& map)
{
    if (!map.End)
        return "not a recognised image: no walk";
    return "walk end " + WalkEndDescription(*map.End, map.EndPos);
}

// The short text under the walk's end.
std::string WalkEndMark(const ImageMap& map)
{
    // Reads End without a test, so call this only where End is known to be set, as PaintMarkers
    // does.
    return WalkEndMark(*map.End, map.EndPos);
}

void PaintTitle(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    const Box title = layout.Title();
    SetColour(cr, Ink);
    SetFont(cr, 15, true);
    Text(cr, title.X, title.Y + 15, LabelOfPath(map.FileName));
    SetFont(cr, 12);
    const std::string facts = GroupedNumber(map.FileSize) + " bytes   " +
                              GroupedNumber(map.BlockCount()) + (map.BlockCount() == 1 ? " block   " : " blocks   ") + WalkEndText(map);
    Text(cr, title.X, title.Y + 36, facts);
}

// Labels already drawn, so that no two overlap.
class LabelSpace {
public:
    // Spans that only touch do not overlap: after 4 to 30 is taken, 30 to 50 is still free. Only x
    // is compared, because the labels share one row.
    bool Free(double x0, double x1) const
    {
        return std::none_of(taken_.begin(), taken_.end(), [&](const auto& span) { return x0 < span.second && span.first < x1; });
    }
    void Take(double x0, double x1) { taken_.emplace_back(x0, x1); }

private:
    std::vector<std::pair<double, double>> taken_;
};

void PastEndArrow(cairo_t* cr, double x, const Box& band)
{
    const double mid = band.Y + band.Height / 2;
    SetColour(cr, Warning);
    cairo_move_to(cr, x - 9, mid - 8);
    cairo_line_to(cr, x, mid);
    cairo_line_to(cr, x - 9, mid + 8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Tries the name over the size at 11, then at 9.5, then the number alone, and takes space only for
// what it draws, so an earlier block wins over a later one. An empty name skips both sizes and
// goes straight to the number.
void PaintBandLabel(cairo_t* cr, std::size_t index, const MapBlock& block, const Box& band, LabelSpace& space)
{
    constexpr double Pad = 4;
    const double x0 = band.X + Pad;
    // A band 60 wide has room for 52, or for 42 when the past-end arrow, 9 long, stands at its
    // right end.
    const double room = band.Width - 2 * Pad - (block.PastEnd ? 10 : 0);
    SetColour(cr, Ink);
    const std::string name = LabelOfBytes(block.Name);
    const std::string size = SizeText(block.Span);
    // The name in bold, and the size under it; a size smaller before giving way to the number.
    for (const double fontSize : {11.0, 9.5}) {
        SetFont(cr, fontSize, true);
        const double nameWidth = TextWidth(cr, name);
        SetFont(cr, fontSize - 1);
        const double width = std::max(nameWidth, TextWidth(cr, size));
        if (name.empty() || width > room || !space.Free(x0, x0 + width))
            continue;
        SetFont(cr, fontSize, true);
        Text(cr, x0, band.Y + MapLayout::BandStrip + 20, name);
        SetFont(cr, fontSize - 1);
        Text(cr, x0, band.Y + MapLayout::BandStrip + 38, size);
        space.Take(x0, x0 + width);
        return;
    }
    SetFont(cr, 10);
    const std::string number = std::to_string(index + 1);
    const double numberWidth = TextWidth(cr, number);
    const double nx = band.X + (band.Width - numberWidth) / 2;
    if (numberWidth <= band.Width - 2 && space.Free(nx, nx + numberWidth)) {
        Text(cr, nx, band.Y + MapLayout::BandStrip + 28, number);
        space.Take(nx, nx + numberWidth);
    }
}

// The labels wait for a second pass, when every fill is down, so that no band or hairline can
// cover one.
void PaintBands(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    const Box row = layout.Bands();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    FillBox(cr, row);
    LabelSpace space;
    for (std::size_t i = 0; i < map.Blocks.size(); ++i) {
        const MapBlock& block = map.Blocks[i];
        const Box band = layout.BandOf(block);
        SetColour(cr, MapLayout::BandColour(i));
        FillBox(cr, band);
        cairo_set_source_rgb(cr, 1, 1, 1); // a hairline between neighbours
        FillBox(cr, {band.X, band.Y, std::min(1.0, band.Width / 4), band.Height});
        if (block.PastEnd)
            PastEndArrow(cr, band.X + band.Width, band);
    }
    for (std::size_t i = 0; i < map.Blocks.size(); ++i)
        PaintBandLabel(cr, i, map.Blocks[i], layout.BandOf(map.Blocks[i]), space);
}

// Too many blocks for bands: a tick at each column that holds headers, taller where more do.
void PaintHeaderTicks(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    const Box row = layout.Bands();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    FillBox(cr, row);
    // One counter per whole unit of width and one more for the right edge: a row 1000 wide has
    // 1001, and a header beyond the last column is counted in it.
    std::vector<std::uint64_t> perColumn(static_cast<std::size_t>(row.Width) + 1);
    for (const std::uint32_t header : map.Headers) {
        const auto column = static_cast<std::size_t>(layout.XOf(header) - row.X);
        ++perColumn[std::min(column, perColumn.size() - 1)];
    }
    // The 1 added keeps the logarithm of a single header above 0. With no headers most is 0, but
    // the loop then skips every column before it would divide.
    const double most = std::log2(static_cast<double>(*std::max_element(perColumn.begin(), perColumn.end())) + 1);
    SetColour(cr, MapLayout::BandColour(0));
    for (std::size_t column = 0; column < perColumn.size(); ++column) {
        if (perColumn[column] == 0)
            continue;
        // A log scale with a floor: in a row 60 high whose fullest column holds 255 headers, most
        // is 8, so 15 headers give 4/8 and a tick of 30, while one header, at 1/8, is raised to
        // 0.15 and gets 9.
        const double height = row.Height * std::max(0.15, std::log2(static_cast<double>(perColumn[column]) + 1) / most);
        FillBox(cr, {row.X + static_cast<double>(column), row.Y + row.Height - height, 1, height});
    }
    SetColour(cr, Ink);
    SetFont(cr, 11);
    Text(cr, row.X + 6, row.Y + 16, GroupedNumber(map.BlockCount()) + " headers: too many for bands; each tick is a column of headers");
}

// Where a text of the marker row lies, so the dashed lines pass it by.
struct TextBox {
    double X0, X1, Y0, Y1;
};

// Needs the font the text will be drawn in. The height comes from the font's ascent and descent,
// not from the letters, so it is the same for any text.
TextBox BoxOfText(cairo_t* cr, double x, double baseline, const std::string& text)
{
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    return {x, x + TextWidth(cr, text), baseline - font.ascent, baseline + font.descent};
}

// A dashed vertical line from y0 down to y1 that stops short of each text it would cross.
void DashedLineAround(cairo_t* cr, double x, double y0, double y1, const std::vector<TextBox>& texts)
{
    constexpr double Clearance = 2;
    const double column = std::round(x) + 0.5;
    std::vector<std::pair<double, double>> gaps;
    for (const TextBox& text : texts)
        if (column >= text.X0 - Clearance && column <= text.X1 + Clearance)
            gaps.emplace_back(text.Y0 - Clearance, text.Y1 + Clearance);
    // The loop needs the gaps from top to bottom. With y0 10, y1 100 and gaps 20 to 30 and 25 to
    // 40, it draws 10 to 20, draws nothing before the second gap, which starts above 30, and the
    // last call draws 40 to 100.
    std::sort(gaps.begin(), gaps.end());
    double from = y0;
    for (const auto& [gapTop, gapBottom] : gaps) {
        if (gapTop > from)
            DashedLine(cr, x, from, std::min(gapTop, y1));
        // A gap that lies within an earlier one must not move from back up, or the line would run
        // through the earlier text.
        from = std::max(from, gapBottom);
        if (from >= y1)
            return;
    }
    DashedLine(cr, x, from, y1);
}

// Measures the texts under the bands before drawing a line, since the dashed lines have to go
// round them. The file's end goes into the list before the walk's end, and the drawing below
// counts on that order: front is the one, back the other, and a single text is both.
void PaintMarkers(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    const Box bands = layout.Bands();
    const Box plot = layout.Entropy();
    const double top = bands.Y;
    const double bottom = plot.Y + plot.Height;
    SetFont(cr, 10);
    const auto fileSize = map.FileSize;
    const double textY = bands.Y + bands.Height + 14;
    const bool showsBound = map.End && map.Bound < layout.AxisEnd();
    const bool showsFileEnd = fileSize < layout.AxisEnd();
    // The texts under the bands first: the lines below them go round them.
    std::vector<TextBox> texts;
    const std::string fileEndText = "end of file";
    if (showsFileEnd)
        texts.push_back(BoxOfText(cr, layout.XOf(fileSize) + 3, textY, fileEndText));
    std::string endText;
    double endX = 0;
    if (map.End) {
        const bool beyond = map.EndPos > layout.AxisEnd();
        endX = beyond ? bands.X + bands.Width : layout.XOf(map.EndPos);
        endText = WalkEndMark(map);
        const double width = TextWidth(cr, endText);
        // Centred under the mark but held inside the bands: with bands from 40, 800 wide, a text
        // 100 wide and a mark at 60, it starts at 40, not at 10. The text must not be wider than
        // the bands, as clamp needs its lower limit to be no more than its upper.
        texts.push_back(BoxOfText(cr, std::clamp(endX - width / 2, bands.X, bands.X + bands.Width - width), textY + 12, endText));
    }
    if (showsBound) {
        // Above and below the bands, clear of their labels and of the texts under them.
        SetColour(cr, Ink);
        DashedLine(cr, layout.XOf(map.Bound), top - 6, top);
        DashedLineAround(cr, layout.XOf(map.Bound), bands.Y + bands.Height, bottom, texts);
        const std::string text = "walk bound " + OffsetText(map.Bound);
        Text(cr, std::min(layout.XOf(map.Bound) - TextWidth(cr, text) - 4, bands.X + bands.Width - TextWidth(cr, text)), top - 4, text);
    }
    if (showsFileEnd) {
        SetColour(cr, Warning);
        DashedLineAround(cr, layout.XOf(fileSize), top + MapLayout::BandStrip, bottom, texts);
        Text(cr, texts.front().X0, textY, fileEndText);
    }
    if (map.End) {
        SetColour(cr, Warning);
        cairo_move_to(cr, endX, bands.Y + bands.Height + 1);
        cairo_line_to(cr, endX - 6, bands.Y + bands.Height + 11);
        cairo_line_to(cr, endX + 6, bands.Y + bands.Height + 11);
        cairo_close_path(cr);
        cairo_fill(cr);
        Text(cr, texts.back().X0, textY + 12, endText);
    }
}

// Paints from back to front: ground, grid, shade over the unread part, curve, then block bounds,
// so the bounds stay visible on the filled curve.
void PaintEntropy(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    const Box plot = layout.Entropy();
    // 8 bits lie at the top and 0 at the bottom: in a plot 160 high, 2 bits come 120 below the
    // top. Clamping keeps the curve in the plot.
    const auto yOf = [&](double bits) { return plot.Y + plot.Height * (1.0 - std::clamp(bits, 0.0, 8.0) / 8.0); };
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    FillBox(cr, plot);
    // Grid and scale, under the curve.
    SetFont(cr, 10);
    for (int bits = 0; bits <= 8; bits += 2) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, plot.X, std::round(yOf(bits)) + 0.5);
        cairo_line_to(cr, plot.X + plot.Width, std::round(yOf(bits)) + 0.5);
        cairo_stroke(cr);
        SetColour(cr, Faint);
        const std::string label = std::to_string(bits);
        Text(cr, plot.X - 8 - TextWidth(cr, label), yOf(bits) + 4, label);
    }
    // The curve: one step per window, filled down to 0.
    const EntropyProfile& profile = map.Entropy;
    const auto fileSize = map.FileSize;
    const std::uint64_t profiled = std::min(profile.Length, fileSize);
    if (profiled < fileSize) {
        // The part of the file that was not read: shaded, and said in words.
        cairo_set_source_rgb(cr, 0.90, 0.90, 0.90);
        FillBox(cr, {layout.XOf(profiled), plot.Y, layout.XOf(fileSize) - layout.XOf(profiled), plot.Height});
        SetColour(cr, Ink);
        SetFont(cr, 11);
        const std::string note = "entropy of the first " + SizeText(profiled) + "; the rest of the " + SizeText(fileSize) +
                                 " file is not read";
        Text(cr, plot.X + plot.Width - TextWidth(cr, note) - 6, plot.Y + 16, note);
    }
    if (!profile.Values.empty()) {
        // The path starts and ends on the bottom line, so the fill covers just what is under the
        // curve. Two points at one height for each value make the steps.
        cairo_move_to(cr, layout.XOf(0), plot.Y + plot.Height);
        for (std::size_t i = 0; i < profile.Values.size(); ++i) {
            const std::uint64_t from = i * profile.Window;
            // The last window may be short: with windows of 4096 and 10000 bytes profiled, the
            // third step runs from 8192 to 10000, not to 12288.
            const std::uint64_t to = std::min<std::uint64_t>(from + profile.Window, profiled);
            cairo_line_to(cr, layout.XOf(from), yOf(profile.Values[i]));
            cairo_line_to(cr, layout.XOf(to), yOf(profile.Values[i]));
        }
        cairo_line_to(cr, layout.XOf(profiled), plot.Y + plot.Height);
        cairo_close_path(cr);
        SetColour(cr, MapLayout::CurveFillColour());
        // Keeps the path for the stroke that outlines it; a plain fill would clear it.
        cairo_fill_preserve(cr);
        SetColour(cr, MapLayout::CurveColour());
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    SetColour(cr, Ink);
    SetFont(cr, 11);
    Text(cr, plot.X + 4, plot.Y - 5, "entropy, bits per byte (" + SizeText(profile.Window) + " windows); dashed lines: block bounds");
    // Block bounds, when they are few enough to tell apart.
    if (map.BlockCount() <= 512) {
        SetColour(cr, Faint);
        for (const std::uint32_t header : map.Headers)
            DashedLine(cr, layout.XOf(header), plot.Y, plot.Y + plot.Height);
    }
}

void PaintOffsets(cairo_t* cr, const MapLayout& layout)
{
    const Box plot = layout.Entropy();
    std::uint64_t step = 1;
    // Doubles the step until the axis holds at most 8 whole ones, so there are never more than
    // nine ticks. An axis of 0x100000 gets a step of 0x20000; one of 100 gets 16, and its last
    // tick is at 96.
    while (layout.AxisEnd() / step > 8)
        step *= 2;
    SetFont(cr, 10);
    for (std::uint64_t at = 0; at <= layout.AxisEnd(); at += step) {
        const double x = layout.XOf(at);
        SetColour(cr, Faint);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, std::round(x) + 0.5, plot.Y + plot.Height);
        cairo_line_to(cr, std::round(x) + 0.5, plot.Y + plot.Height + 5);
        cairo_stroke(cr);
        const std::string text = OffsetText(at);
        const double width = TextWidth(cr, text);
        Text(cr, std::clamp(x - width / 2, plot.X - 20, plot.X + plot.Width - width + 20), plot.Y + plot.Height + 17, text);
    }
    SetColour(cr, Ink);
    SetFont(cr, 11);
    Text(cr, plot.X, plot.Y + plot.Height + 33, "offset in the file; bands: each block from its header to the next");
}

// Draws text in a field of the given width, cut with "…" when it is too long.
void FittedText(cairo_t* cr, double x, double y, double width, const std::string& text)
{
    Text(cr, x, y, TextThatFits(cr, text, width));
}

void PaintLegendRow(cairo_t* cr, std::size_t index, const MapBlock& block, double x, double baseline, double columnWidth)
{
    // The fields follow from the column's width: at 500 the name gets 140, the offset starts at x
    // + 192, the size at x + 260, the note at x + 326, and the row ends at x + 490. The name stops
    // growing at 160, so a wider column gives the rest to the note.
    const double nameWidth = std::min(160.0, columnWidth * 0.28);
    const double posX = x + 44 + nameWidth + 8;
    const double sizeX = posX + 68;
    const double noteX = sizeX + 66;
    const double end = x + columnWidth - 10;
    SetColour(cr, MapLayout::BandColour(index));
    FillBox(cr, {x, baseline - 10, 11, 11});
    SetColour(cr, Ink);
    SetFont(cr, 11);
    Text(cr, x + 16, baseline, std::to_string(index + 1));
    SetFont(cr, 11, true);
    FittedText(cr, x + 44, baseline, nameWidth, block.Name.empty() ? "(no name)" : LabelOfBytes(block.Name));
    SetFont(cr, 11);
    FittedText(cr, posX, baseline, sizeX - posX - 4, OffsetText(block.Pos));
    FittedText(cr, sizeX, baseline, noteX - sizeX - 4, SizeText(block.Span));
    double noteStart = noteX;
    if (block.PastEnd) {
        SetColour(cr, Warning);
        FittedText(cr, noteX, baseline, end - noteX, "past end");
        // The advance counts the two trailing spaces, which the extent of the ink would not, so
        // the note starts clear of the words.
        noteStart += TextWidth(cr, "past end  ");
        SetColour(cr, Ink);
    }
    FittedText(cr, noteStart, baseline, end - noteStart, block.Note);
}

void PaintLegend(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    const MapLayout::Box legend = layout.Legend();
    const double columnWidth = layout.LegendColumnWidth();
    const std::size_t listed = std::min({map.BlockCount(), map.Blocks.size(), MapLayout::MostLegendRows});
    for (std::size_t i = 0; i < listed; ++i) {
        // Fills one column before the next: with 20 rows, index 45 goes to column 2, row 5.
        // LegendRows must not be 0 when blocks are listed, as both lines divide by it.
        const std::size_t column = i / layout.LegendRows();
        const std::size_t row = i % layout.LegendRows();
        PaintLegendRow(cr, i, map.Blocks[i], legend.X + static_cast<double>(column) * columnWidth,
                       legend.Y + static_cast<double>(row) * MapLayout::LegendRowHeight + 13, columnWidth);
    }
    if (map.BlockCount() > listed) {
        SetColour(cr, Ink);
        SetFont(cr, 11);
        Text(cr, legend.X, legend.Y + static_cast<double>(layout.LegendRows()) * MapLayout::LegendRowHeight + 13,
             "and " + GroupedNumber(map.BlockCount() - listed) + " more blocks");
    }
}

} // namespace

void PaintMap(cairo_t* cr, const ImageMap& map, const MapLayout& layout)
{
    // A new RGB24 image is black and a vector page has no ground of its own, so white goes down
    // before anything else.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PaintTitle(cr, map, layout);
    if (layout.DrawsBands())
        PaintBands(cr, map, layout);
    else
        PaintHeaderTicks(cr, map, layout);
    PaintEntropy(cr, map, layout);
    // Has to follow the entropy plot: the dashed lines run down to its bottom edge, and its ground
    // would cover them.
    PaintMarkers(cr, map, layout);
    PaintOffsets(cr, layout);
    PaintLegend(cr, map, layout);
}

} // namespace quarnet
