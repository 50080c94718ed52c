#include "DiffChanges.h"
#include "DiffMatch.h"
#include "DiffReports.h"
#include "Output.h"
#include "PaddedLine.h"
#include "ShownText.h"
#include "WalkEndText.h"

#include <algorithm>

namespace {

constexpr std::size_t Gap = 2;

struct ColumnWidths {
    std::size_t Bytes = 1;
    std::size_t Version = 2; // with its quotes
    std::size_t Date = 2;
};

void Widen(ColumnWidths& widths, const DiffBlock* block)
{
    if (block == nullptr)
        return;
    widths.Bytes = std::max(widths.Bytes, DecimalWidth(block->Extract.Size));
    widths.Version = std::max(widths.Version, QuotedWidth(block->Version.View()));
    widths.Date = std::max(widths.Date, QuotedWidth(block->Date.View()));
}

ColumnWidths MeasureColumns(const std::vector<DiffEntry>& entries)
{
    ColumnWidths widths;
    for (const DiffEntry& entry : entries) {
        Widen(widths, entry.A);
        Widen(widths, entry.B);
    }
    return widths;
}

void PutQuotedPadded(PaddedLine& line, std::string_view bytes, std::size_t width)
{
    line.Quoted(bytes).Spaces(width - std::min(width, QuotedWidth(bytes)));
}

void PutSideHead(Output& out, std::string_view label, const DiffSide& side)
{
    PaddedLine line(out);
    line.Text(label).Spaces(Gap).Text(Shown(side.FileName, ShowAs::Path)).Text(": ");
    line.Decimal(static_cast<std::uint64_t>(side.Size)).Text(" bytes, ");
    if (side.Signature)
        line.Decimal(side.Blocks.size()).Text(side.Blocks.size() == 1 ? " block" : " blocks")
            .Text(", walk end ").Text(WalkEndName(*side.End));
    else
        line.Text("not a recognised image (bytes 32 to 34 do not hold \"SMT\"), no blocks");
    line.End();
}

std::string_view StatusText(DiffStatus status)
{
    switch (status) {
    case DiffStatus::Identical:
        return "identical";
    case DiffStatus::Different:
        return "different";
    case DiffStatus::OnlyA:
        return "only in A";
    case DiffStatus::OnlyB:
        return "only in B";
    }
    return "";
}

void PutBlockLine(Output& out, std::string_view label, const DiffBlock* block, const ColumnWidths& widths)
{
    if (block == nullptr)
        return;
    PaddedLine line(out);
    line.Spaces(4).Text(label).Spaces(Gap).Hex32(block->Row.Pos).Spaces(Gap);
    line.DecimalRight(block->Extract.Size, widths.Bytes).Text(" bytes").Spaces(Gap);
    line.Text("version ");
    PutQuotedPadded(line, block->Version.View(), widths.Version);
    line.Spaces(Gap).Text("date ");
    PutQuotedPadded(line, block->Date.View(), widths.Date);
    line.Spaces(Gap).Text("sha256 ").Text(Sha256::Hex(block->Extract.Digest)).End();
}

// "header different (version, date), payload identical"
void PutChanges(PaddedLine& line, const DiffChanges& changes)
{
    line.Text("header ").Text(SamenessName(changes.Header));
    for (std::size_t i = 0; i < changes.HeaderFields.size(); ++i)
        line.Text(i == 0 ? " (" : ", ").Text(changes.HeaderFields[i]);
    if (!changes.HeaderFields.empty())
        line.Text(")");
    line.Text(", payload ").Text(SamenessName(changes.Payload));
}

void PutEntry(Output& out, const DiffEntry& entry, const ColumnWidths& widths)
{
    PaddedLine line(out);
    line.Text(StatusText(entry.Status)).Spaces(Gap).Quoted(entry.Name());
    if (entry.NameRepeats)
        line.Text(" #").Decimal(entry.Occurrence);
    if (entry.Status == DiffStatus::Different) {
        line.Spaces(Gap);
        PutChanges(line, ChangesOf(*entry.A, *entry.B));
    }
    line.End();
    PutBlockLine(out, "A", entry.A, widths);
    PutBlockLine(out, "B", entry.B, widths);
}

void PutSummary(Output& out, const DiffSummary& summary)
{
    PaddedLine(out)
        .Decimal(summary.Identical).Text(" identical, ")
        .Decimal(summary.Different).Text(" different, ")
        .Decimal(summary.OnlyA).Text(" only in A, ")
        .Decimal(summary.OnlyB).Text(" only in B: ")
        .Text(summary.AllIdentical() ? "the blocks are identical" : "the blocks differ")
        .End();
}

} // namespace

void PutDiffPlain(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries)
{
    PutSideHead(out, "A", a);
    PutSideHead(out, "B", b);
    out.Put('\n');
    const ColumnWidths widths = MeasureColumns(entries);
    for (const DiffEntry& entry : entries)
        PutEntry(out, entry, widths);
    if (!entries.empty())
        out.Put('\n');
    PutSummary(out, Summarise(entries));
}
