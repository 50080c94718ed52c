/*
 * Writes the comparison as text for people: a head line per side, a group of lines per entry, and
 * a closing line of counts with the verdict's reason. Column widths are measured over all entries
 * first, because lines are written one after another and could not be widened later. A style that
 * fits a terminal shortens the digests and the list of changes; otherwise both are written whole.
 */
#include "diff/DiffChanges.h"
#include "diff/DiffMatch.h"
#include "cli/DiffReports.h"
#include "cli/HexText.h"
#include "cli/Output.h"
#include "cli/PlainStyle.h"
#include "cli/ShownText.h"
#include "image/WalkChain.h"
#include "cli/DiffVerdict.h"

#include <fmt/ranges.h>

#include <algorithm>

namespace quarnet {

namespace {

constexpr std::size_t Gap = 2;

// Fitted to a terminal, a digest shows its first hexadecimal digits, as git shows a hash.
constexpr std::size_t ShortDigest = 12;

// The starting widths are those of the shortest texts: a single digit, and a pair of quotes around
// nothing.
struct ColumnWidths {
    std::size_t Bytes = 1;
    std::size_t Version = 2; // with its quotes
    std::size_t Date = 2;
};

// Text of ours (ASCII) in at most width columns, cut with "…".
std::string Cut(std::string text, std::size_t width)
{
    if (text.size() <= width)
        return text;
    return width == 0 ? std::string() : text.substr(0, width - 1) + "…";
}

void Widen(ColumnWidths& widths, const DiffBlock* block, bool human)
{
    // An entry found on one side only has a null block for the other, which adds nothing to the
    // widths.
    if (block == nullptr)
        return;
    widths.Bytes = std::max(widths.Bytes, SizeText(block->Extract.Size, human).size());
    widths.Version = std::max(widths.Version, QuotedWidth(block->Version.View()));
    widths.Date = std::max(widths.Date, QuotedWidth(block->Date.View()));
}

ColumnWidths MeasureColumns(const std::vector<DiffEntry>& entries, bool human)
{
    // A and B share one set of widths, so that their lines stand under each other.
    ColumnWidths widths;
    for (const DiffEntry& entry : entries) {
        Widen(widths, entry.A, human);
        Widen(widths, entry.B, human);
    }
    return widths;
}

void PutSideHead(Output& out, std::string_view label, const DiffSide& side, const PlainStyle& style)
{
    out.Print("{}  {}: {}, ", label, Shown(side.FileName, ShowAs::Path), SizeText(side.Size, style.Human));
    // side.End is read without a test, so a side with Signature set must have it.
    if (side.Signature)
        out.Print("{} {}, walk end {}", side.Blocks.size(), side.Blocks.size() == 1 ? "block" : "blocks",
                  WalkEndName(*side.End));
    else
        out.Put("not a recognised image (bytes 32 to 34 do not hold \"SMT\"), no blocks");
    out.EndLine();
}

// Fitted, the digest shows its first hexadecimal digits and "…".
void PutBlockLine(Output& out, std::string_view label, const DiffBlock* block, const ColumnWidths& widths,
                  const PlainStyle& style)
{
    if (block == nullptr)
        return;
    // The nested {} takes widths.Bytes and aligns the size to the right: at a width of 5, "512"
    // gets two leading spaces.
    out.PrintCompiled(FMT_COMPILE("    {}  {}  {:>{}}  version "), label, Hex32{block->Row.Pos},
                      SizeText(block->Extract.Size, style.Human), widths.Bytes);
    PutQuotedPadded(out, block->Version.View(), widths.Version + Gap);
    out.Put("date ");
    PutQuotedPadded(out, block->Date.View(), widths.Date + Gap);
    std::string digest = Sha256::Hex(block->Extract.Digest);
    // The 64 digits of a SHA-256 become 12 and the ellipsis, 13 columns in all.
    if (style.Fits())
        digest = digest.substr(0, ShortDigest) + "…";
    out.Print("sha256 {}", digest);
    out.EndLine();
}

std::string_view StatusText(DiffStatus status)
{
    // Only the two lone statuses are reworded; the rest keep the names that the JSON report uses.
    switch (status) {
    case DiffStatus::OnlyA:
        return "only in A";
    case DiffStatus::OnlyB:
        return "only in B";
    default:
        return DiffStatusName(status);
    }
}

// "header different (version, check value 0x1A2B3C4D → 0x5E6F7081), payload identical":
// the header words, which no column shows, with their values.
std::string ChangesText(const DiffChanges& changes, const DiffBlock& a, const DiffBlock& b)
{
    std::vector<std::string> named;
    for (const std::string_view field : changes.HeaderFields) {
        if (field == "bytes 0-3")
            named.push_back(fmt::format("bytes 0-3 {} → {}", Hex32{a.Word0}, Hex32{b.Word0}));
        else if (field == "check value")
            named.push_back(fmt::format("check value {} → {}", Hex32{a.Word12}, Hex32{b.Word12}));
        else
            named.emplace_back(field);
    }
    // Without fields the brackets go too, as in "header identical, payload different".
    const std::string fields = named.empty() ? "" : fmt::format(" ({})", fmt::join(named, ", "));
    return fmt::format("header {}{}, payload {}", SamenessName(changes.Header), fields, SamenessName(changes.Payload));
}

// Fitted, what changed is cut with "…" at the end of the line.
void PutEntry(Output& out, const DiffEntry& entry, const ColumnWidths& widths, const PlainStyle& style)
{
    const std::string_view status = StatusText(entry.Status);
    out.Put(status);
    out.Put("  ");
    // Counts the columns already taken on the line: status, gap and quoted name, so 9 + 2 + 6 = 17
    // for a different block named logo.
    std::size_t used = status.size() + Gap + PutQuoted(out, entry.Name());
    if (entry.NameRepeats) {
        const std::string occurrence = fmt::format(" #{}", entry.Occurrence);
        out.Put(occurrence);
        used += occurrence.size();
    }
    // A Different entry has a block on both sides, so the pointers can be followed without a test.
    if (entry.Status == DiffStatus::Different) {
        std::string changes = ChangesText(ChangesOf(*entry.A, *entry.B), *entry.A, *entry.B);
        // The subtraction is unsigned, and min() keeps it from wrapping. With used at 20, a line
        // of 80 columns leaves 58 for the changes, while one of 20 leaves 0: Cut then returns an
        // empty text, and the test below skips it along with its gap.
        if (style.Fits())
            changes = Cut(std::move(changes), style.Columns - std::min(style.Columns, used + Gap));
        if (!changes.empty())
            out.Print("  {}", changes);
    }
    out.EndLine();
    PutBlockLine(out, "A", entry.A, widths, style);
    PutBlockLine(out, "B", entry.B, widths, style);
}

void PutSummary(Output& out, const DiffSummary& summary, const quarnet::DiffVerdict& verdict)
{
    out.Print("{} identical, {} different, {} only in A, {} only in B: {}", summary.Identical, summary.Different,
              summary.OnlyA, summary.OnlyB, verdict.Reason);
    out.EndLine();
}

} // namespace

void PutDiffPlain(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                  const quarnet::DiffVerdict& verdict, const PlainStyle& style)
{
    PutSideHead(out, "A", a, style);
    PutSideHead(out, "B", b, style);
    out.EndLine();
    const ColumnWidths widths = MeasureColumns(entries, style.Human);
    for (const DiffEntry& entry : entries)
        PutEntry(out, entry, widths, style);
    // With no entries, the blank line after the heads already sets the summary apart.
    if (!entries.empty())
        out.EndLine();
    PutSummary(out, Summarise(entries), verdict);
}

} // namespace quarnet
