#include "diff/DiffChanges.h"
#include "diff/DiffMatch.h"
#include "cli/DiffReports.h"
#include "cli/HexText.h"
#include "cli/Output.h"
#include "cli/ShownText.h"
#include "image/WalkChain.h"
#include "cli/DiffVerdict.h"
#include "image/WalkChain.h"

#include <fmt/ranges.h>

#include <algorithm>

namespace quarnet {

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
    widths.Bytes = std::max(widths.Bytes, fmt::formatted_size("{}", block->Extract.Size));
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

void PutSideHead(Output& out, std::string_view label, const DiffSide& side)
{
    out.Print("{}  {}: {} bytes, ", label, Shown(side.FileName, ShowAs::Path), side.Size);
    if (side.Signature)
        out.Print("{} {}, walk end {}", side.Blocks.size(), side.Blocks.size() == 1 ? "block" : "blocks",
                  WalkEndName(*side.End));
    else
        out.Put("not a recognised image (bytes 32 to 34 do not hold \"SMT\"), no blocks");
    out.EndLine();
}

void PutBlockLine(Output& out, std::string_view label, const DiffBlock* block, const ColumnWidths& widths)
{
    if (block == nullptr)
        return;
    out.PrintCompiled(FMT_COMPILE("    {}  {}  {:>{}} bytes  version "), label, Hex32{block->Row.Pos},
                      block->Extract.Size, widths.Bytes);
    PutQuotedPadded(out, block->Version.View(), widths.Version + Gap);
    out.Put("date ");
    PutQuotedPadded(out, block->Date.View(), widths.Date + Gap);
    out.PrintCompiled(FMT_COMPILE("sha256 {}"), Sha256::Hex(block->Extract.Digest));
    out.EndLine();
}

std::string_view StatusText(DiffStatus status)
{
    switch (status) {
    case DiffStatus::OnlyA:
        return "only in A";
    case DiffStatus::OnlyB:
        return "only in B";
    default:
        return DiffStatusName(status);
    }
}

// "header different (version, date), payload identical"
std::string ChangesText(const DiffChanges& changes)
{
    const std::string fields =
        changes.HeaderFields.empty() ? "" : fmt::format(" ({})", fmt::join(changes.HeaderFields, ", "));
    return fmt::format("header {}{}, payload {}", SamenessName(changes.Header), fields, SamenessName(changes.Payload));
}

void PutEntry(Output& out, const DiffEntry& entry, const ColumnWidths& widths)
{
    out.Put(StatusText(entry.Status));
    out.Put("  ");
    PutQuoted(out, entry.Name());
    if (entry.NameRepeats)
        out.Print(" #{}", entry.Occurrence);
    if (entry.Status == DiffStatus::Different)
        out.Print("  {}", ChangesText(ChangesOf(*entry.A, *entry.B)));
    out.EndLine();
    PutBlockLine(out, "A", entry.A, widths);
    PutBlockLine(out, "B", entry.B, widths);
}

void PutSummary(Output& out, const DiffSummary& summary, const quarnet::DiffVerdict& verdict)
{
    out.Print("{} identical, {} different, {} only in A, {} only in B: {}", summary.Identical, summary.Different,
              summary.OnlyA, summary.OnlyB, verdict.Reason);
    out.EndLine();
}

} // namespace

void PutDiffPlain(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                  const quarnet::DiffVerdict& verdict)
{
    PutSideHead(out, "A", a);
    PutSideHead(out, "B", b);
    out.EndLine();
    const ColumnWidths widths = MeasureColumns(entries);
    for (const DiffEntry& entry : entries)
        PutEntry(out, entry, widths);
    if (!entries.empty())
        out.EndLine();
    PutSummary(out, Summarise(entries), verdict);
}

} // namespace quarnet
