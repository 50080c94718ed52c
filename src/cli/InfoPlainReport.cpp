#include "BlockContent.h"
#include "ContentText.h"
#include "ImageListing.h"
#include "InfoReports.h"
#include "Output.h"
#include "PaddedLine.h"
#include "ShownText.h"
#include "WalkEndText.h"

#include <algorithm>

namespace {

constexpr std::size_t LabelWidth = 11;
constexpr std::size_t Gap = 2;
constexpr std::size_t Hex32Width = 10;

PaddedLine Field(Output& out, std::string_view label)
{
    PaddedLine line(out);
    line.TextPadded(label, LabelWidth);
    return line;
}

void PutDevice(Output& out, const ImageListing& listing)
{
    if (listing.Device) {
        Field(out, "CPU").Text(listing.Device->Cpu).End();
        Field(out, "Type").Text(listing.Device->Type).End();
        return;
    }
    if (listing.Blocks.size() < 2) {
        Field(out, "CPU").Text("none: the image has fewer than two blocks").End();
    } else {
        Field(out, "CPU")
            .Text("none: the second block's name ")
            .Quoted(BlockName(listing.Blocks[1]).View())
            .Text(" is not in the device table")
            .End();
    }
    Field(out, "Type").Text("none").End();
}

struct ColumnWidths {
    std::size_t Index = 1;
    std::size_t Name = 4;
    std::size_t Version = 7;
    std::size_t Date = 4;
};

ColumnWidths MeasureColumns(const ImageListing& listing)
{
    ColumnWidths widths;
    widths.Index = std::max(widths.Index, DecimalWidth(listing.Blocks.size()));
    for (const BlockRow& block : listing.Blocks) {
        widths.Name = std::max(widths.Name, ShownWidth(BlockName(block).View()));
        widths.Version = std::max(widths.Version, ShownWidth(BlockVersion(block).View()));
        widths.Date = std::max(widths.Date, ShownWidth(BlockDate(block).View()));
    }
    return widths;
}

void PutTableHead(Output& out, const ColumnWidths& widths)
{
    PaddedLine(out)
        .Spaces(widths.Index - 1)
        .TextPadded("#", 1 + Gap)
        .TextPadded("Position", Hex32Width + Gap)
        .TextPadded("Span", Hex32Width + Gap)
        .TextPadded("Length", Hex32Width + Gap)
        .TextPadded("Name", widths.Name + Gap)
        .TextPadded("Version", widths.Version + Gap)
        .TextPadded("Date", widths.Date + Gap)
        .Text("Past end")
        .End();
}

void PutRow(Output& out, const ImageListing& listing, std::size_t index, const ColumnWidths& widths)
{
    const BlockRow& block = listing.Blocks[index];
    PaddedLine(out)
        .DecimalRight(index + 1, widths.Index)
        .Spaces(Gap)
        .Hex32(block.Pos)
        .Spaces(Gap)
        .Hex32(block.Span)
        .Spaces(Gap)
        .Hex32(block.Length)
        .Spaces(Gap)
        .ImagePadded(BlockName(block).View(), widths.Name + Gap)
        .ImagePadded(BlockVersion(block).View(), widths.Version + Gap)
        .ImagePadded(BlockDate(block).View(), widths.Date + Gap)
        .Text(listing.PastEnd(block) ? "yes" : "")
        .End();
}

struct ContentWidths {
    std::size_t Index = 1;
    std::size_t Name = 4;
    std::size_t DataSize = 9;
    std::size_t Mime = 4;
};

constexpr std::size_t EntropyWidth = 7;
constexpr std::size_t FillWidth = 4;
constexpr std::string_view Untyped = "-";

std::string_view MimeOf(const BlockContent& content)
{
    return content.Type ? std::string_view(content.Type->Mime) : Untyped;
}

ContentWidths MeasureContent(const ImageListing& listing, const ContentReport& content)
{
    ContentWidths widths;
    widths.Index = std::max(widths.Index, DecimalWidth(listing.Blocks.size()));
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i) {
        widths.Name = std::max(widths.Name, ShownWidth(BlockName(listing.Blocks[i]).View()));
        widths.DataSize = std::max(widths.DataSize, DecimalWidth(content.Blocks[i].Facts.DataSize));
        widths.Mime = std::max(widths.Mime, ShownWidth(MimeOf(content.Blocks[i])));
    }
    return widths;
}

// One row per block: what its payload holds. The texts from libmagic are shown as texts
// from the image are, since they may quote its bytes.
void PutContentTable(Output& out, const ImageListing& listing, const ContentReport& content)
{
    const ContentWidths widths = MeasureContent(listing, content);
    PaddedLine(out)
        .Spaces(widths.Index - 1)
        .TextPadded("#", 1 + Gap)
        .TextPadded("Name", widths.Name + Gap)
        .Spaces(widths.DataSize - std::min(widths.DataSize, std::size_t{9}))
        .TextPadded("Data size", 9 + Gap)
        .TextPadded("Entropy", EntropyWidth + Gap)
        .TextPadded("Fill", FillWidth + Gap)
        .TextPadded("Type", widths.Mime + Gap)
        .Text("Description")
        .End();
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i) {
        const BlockContent& block = content.Blocks[i];
        const std::string entropy = EntropyText(block.Facts.Entropy);
        PaddedLine(out)
            .DecimalRight(i + 1, widths.Index)
            .Spaces(Gap)
            .ImagePadded(BlockName(listing.Blocks[i]).View(), widths.Name + Gap)
            .DecimalRight(block.Facts.DataSize, widths.DataSize)
            .Spaces(Gap)
            .Spaces(EntropyWidth - entropy.size())
            .TextPadded(entropy, entropy.size() + Gap)
            .TextPadded(FillText(block.Facts), FillWidth + Gap)
            .ImagePadded(MimeOf(block), widths.Mime + Gap)
            .Image(block.Type ? std::string_view(block.Type->Description) : std::string_view())
            .End();
    }
    if (content.Unsniffed > 0) {
        out.Put('\n');
        PaddedLine(out)
            .Decimal(content.Unsniffed)
            .Text(content.Unsniffed == 1 ? " payload has" : " payloads have")
            .Text(" no type (\"-\"): libmagic examines at most ")
            .Decimal(ContentOptions{}.SniffLimit)
            .Text(" distinct payloads")
            .End();
    }
}

} // namespace

void PutInfoPlain(Output& out, const ImageListing& listing, const ContentReport* content)
{
    Field(out, "File").Text(Shown(listing.FileName, ShowAs::Path)).End();
    Field(out, "Size").Decimal(static_cast<std::uint64_t>(listing.Size)).Text(" bytes").End();
    if (!listing.Signature) {
        Field(out, "Signature").Text("no: bytes 32 to 34 do not hold \"SMT\", so no blocks are listed").End();
        return;
    }
    Field(out, "Signature").Text("yes").End();
    PutDevice(out, listing);
    Field(out, "Blocks").Decimal(listing.Blocks.size()).End();
    Field(out, "Walk end").Text(WalkEndDescription(*listing.End, listing.EndPos)).End();
    if (listing.Blocks.empty())
        return;
    out.Put('\n');
    const ColumnWidths widths = MeasureColumns(listing);
    PutTableHead(out, widths);
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i)
        PutRow(out, listing, i, widths);
    if (content == nullptr)
        return;
    out.Put('\n');
    PutContentTable(out, listing, *content);
}
