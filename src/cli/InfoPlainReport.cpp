/*
 * Prints one image for people: labelled fields, then a table of its blocks, then, given a content
 * report, a second table of what the payloads hold, with notes below it. Each table takes two
 * passes over the blocks: the first finds the widest text of each column, the second prints the
 * rows, so a head and its rows must be padded from the same widths. PutInfoPlain sets the order
 * and returns early where the rest would have nothing to show. PutInfoNames stands apart and
 * prints the distinct block names alone.
 */
#include "content/BlockContent.h"
#include "content/PayloadFacts.h"
#include "image/ImageListing.h"
#include "cli/HexText.h"
#include "cli/InfoReports.h"
#include "cli/Output.h"
#include "cli/PlainStyle.h"
#include "cli/ShownText.h"
#include "map/MapTexts.h"
#include "image/WalkChain.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <string>
#include <unordered_set>

namespace quarnet {

namespace {

// The longest label, "Signature", has 9 characters, so its value still stands two spaces away.
constexpr std::size_t LabelWidth = 11;
// Several format strings below write these two spaces out literally, so a change here has to be
// made there as well.
constexpr std::size_t Gap = 2;

void PutField(Output& out, std::string_view label, std::string_view value)
{
    out.Print("{:<{}}{}", label, LabelWidth, value);
    out.EndLine();
}

// Prints both fields in every case, so the report keeps its shape: without a device, CPU gives the
// reason and Type is "none".
void PutDevice(Output& out, const ImageListing& listing)
{
    if (listing.Device) {
        PutField(out, "CPU", listing.Device->Cpu);
        PutField(out, "Type", listing.Device->Type);
        return;
    }
    // This test also keeps Blocks[1] in the other branch within bounds.
    if (listing.Blocks.size() < 2)
        PutField(out, "CPU", "none: the image has fewer than two blocks");
    else
        PutField(out, "CPU", "none: the second block's name " + Quoted(listing.Name(listing.Blocks[1]).View()) +
                                 " is not in the device table");
    PutField(out, "Type", "none");
}

// Counts the digits without building a string: 0 gives 1 and 1234 gives 4.
std::size_t DecimalWidth(std::uint64_t value)
{
    return fmt::formatted_size("{}", value);
}

// The starting values are the lengths of the headings "#", "Name", "Version" and "Date", so a
// column is never narrower than its heading.
struct ColumnWidths {
    std::size_t Index = 1;
    std::size_t Name = 4;
    std::size_t Version = 7;
    std::size_t Date = 4;
};

// The header texts' columns, each keeping the shown form of its last text.
struct TextColumns {
    ShownColumn Name;
    ShownColumn Version;
    ShownColumn Date;
};

// Rows are numbered from 1, so the block count is the widest index: 120 blocks need 3 columns. The
// caller hands the same columns object to PutRow afterwards, so texts are measured and printed by
// the same ShownColumn.
ColumnWidths MeasureColumns(const ImageListing& listing, TextColumns& columns)
{
    ColumnWidths widths;
    widths.Index = std::max(widths.Index, DecimalWidth(listing.Blocks.size()));
    for (const BlockRow& block : listing.Blocks) {
        widths.Name = std::max(widths.Name, columns.Name.Width(listing.Name(block).View()));
        widths.Version = std::max(widths.Version, columns.Version.Width(listing.Version(block).View()));
        widths.Date = std::max(widths.Date, columns.Date.Width(listing.Date(block).View()));
    }
    return widths;
}

// The fixed widths 12 and 10 include the two-space gap that PutRow writes between values, so hex
// texts of 10 and 8 characters line up under them. The optional headings must depend on words just
// as the row's values do.
void PutTableHead(Output& out, const ColumnWidths& widths, HeaderWords words)
{
    out.Print("{:>{}}  {:<12}{:<12}{:<12}", "#", widths.Index, "Position", "Span", "Length");
    if (words == HeaderWords::Shown)
        out.Print("{:<10}{:<10}", "Word0", "Word12");
    out.Print("{:<{}}{:<{}}{:<{}}Past end", "Name", widths.Name + Gap, "Version", widths.Version + Gap, "Date",
              widths.Date + Gap);
    out.EndLine();
}

// Every column from the name on may be empty, so the padding before them is held back.
void PutRow(Output& out, const ImageListing& listing, std::size_t index, const ColumnWidths& widths,
            HeaderWords words, TextColumns& columns)
{
    const BlockRow& block = listing.Blocks[index];
    out.PrintCompiled(FMT_COMPILE("{:>{}}  {}  {}  {}"), index + 1, widths.Index, Hex32{block.Pos}, Hex32{block.Span},
                      Hex32{block.Length});
    if (words == HeaderWords::Shown)
        out.PrintCompiled(FMT_COMPILE("  {}  {}"), HexWord32{listing.Front.ReadBE32(block.Pos)},
                          HexWord32{listing.Front.ReadBE32(block.Pos + HeaderWord12Offset)});
    out.Pad(Gap);
    columns.Name.PutPadded(out, listing.Name(block).View(), widths.Name + Gap);
    columns.Version.PutPadded(out, listing.Version(block).View(), widths.Version + Gap);
    columns.Date.PutPadded(out, listing.Date(block).View(), widths.Date + Gap);
    if (listing.PastEnd(block))
        out.Put("yes");
    out.EndLine();
}

// Again the lengths of the headings; the Mime column is headed "Type", hence 4. Entropy and Fill
// have fixed widths and are not measured.
struct ContentWidths {
    std::size_t Index = 1;
    std::size_t Name = 4;
    std::size_t DataSize = 9;
    std::size_t End = 3;
    std::size_t Mime = 4;
};

// Stands in the type column for a payload without a type; the notes below the table quote it
// literally.
constexpr std::string_view Untyped = "-";

// The format whose end gave the data size, marked when the data is cut short, and for a
// compressed payload the size it unpacks to: "gzip → 123456", "zstd → 4096 (stated)"; a
// corrupt stream is told where its library rejected it: "gzip: corrupt at 5,012".
std::string EndColumnText(const BlockContent& block, bool human)
{
    const PayloadFacts& facts = block.Facts;
    // Corruption is told alone: none of the marks below is added. The offset falls back to 0 when
    // the block carries no error record.
    if (facts.Corrupt)
        return fmt::format("{}: corrupt at {}", FormatName(facts.Format),
                           GroupedNumber(block.Error != nullptr ? block.Error->Offset : 0));
    // The marks add up in this order: a cut-short zstd payload with a stated size of 4096 reads
    // "zstd → 4096 (stated) (cut short)".
    std::string text(EndText(facts));
    if (FormatEndNotFound(facts))
        text += fmt::format(" ({}: end not found)", FormatName(facts.Format));
    if (facts.HasUnpackedSize)
        text += fmt::format(" → {}{}", SizeNumber(facts.UnpackedSize, human), facts.UnpackedSizeStated ? " (stated)" : "");
    if (facts.CutShort)
        text += " (cut short)";
    if (facts.MeasuredInPart)
        text += " (measured in part)";
    return text;
}

// Its width in columns: the arrow is one column of three bytes.
std::size_t EndColumnWidth(const BlockContent& block, bool human)
{
    const std::size_t size = EndColumnText(block, human).size();
    // "gzip → 123456" is 15 bytes but 13 columns. A corrupt payload's text has no arrow even if an
    // unpacked size is set, so nothing is taken off for it.
    return block.Facts.HasUnpackedSize && !block.Facts.Corrupt ? size - 2 : size;
}

// Used for measuring as well as for printing, so the dash counts towards the width too.
std::string_view MimeOf(const BlockContent& content)
{
    return content.Type ? std::string_view(content.Type->Mime) : Untyped;
}

// Has to format sizes and ends with the same human setting as the rows, or the widths would not
// match what is printed.
ContentWidths MeasureContent(const ImageListing& listing, const ContentReport& content, bool human, ShownColumn& names,
                             ShownColumn& mimes)
{
    ContentWidths widths;
    widths.Index = std::max(widths.Index, DecimalWidth(listing.Blocks.size()));
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i) {
        widths.Name = std::max(widths.Name, names.Width(listing.Name(listing.Blocks[i]).View()));
        const std::uint64_t dataSize = content.Facts[i].DataSize;
        // The size column is measured in the form it will be shown in: 1234567 takes 7 columns as
        // digits, but as many as HumanSize's text has when human is set.
        widths.DataSize = std::max(widths.DataSize, human ? HumanSize(dataSize).size() : DecimalWidth(dataSize));
        widths.End = std::max(widths.End, EndColumnWidth(content.Block(i), human));
        widths.Mime = std::max(widths.Mime, mimes.Width(MimeOf(content.Block(i))));
    }
    return widths;
}

// Below the table, each corrupt payload with its library's message: the column has room
// for where only.
void PutCorruptNotes(Output& out, const ImageListing& listing, const ContentReport& content)
{
    // Returning here also leaves out the blank line that sets the notes apart.
    if (content.DataErrors.empty())
        return;
    out.EndLine();
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i) {
        const DataError* error = content.ErrorOf(i);
        if (error == nullptr)
            continue;
        // Numbered from 1, to match the "#" column of the tables.
        out.Print("block {} ", i + 1);
        PutQuoted(out, listing.Name(listing.Blocks[i]).View());
        out.Print(": its {} stream is corrupt at byte {}: ", FormatName(content.Facts[i].Format), GroupedNumber(error->Offset));
        PutShown(out, error->Message);
        out.Print("; the data size is by the padding rule");
        out.EndLine();
    }
}

// One row per block: what its payload holds. The texts from libmagic are shown as texts
// from the image are, since they may quote its bytes. Fitted to a width, the description
// takes what the row leaves of it.
void PutContentTable(Output& out, const ImageListing& listing, const ContentReport& content, const PlainStyle& style)
{
    ShownColumn names;
    ShownColumn mimes;
    // In the sum below, 7 and 4 are the widths of the Entropy and Fill columns, to which the rows'
    // formats pad. With every width at its starting value the sum is 46, the column where the
    // description begins.
    const ContentWidths widths = MeasureContent(listing, content, style.Human, names, mimes);
    // Every column before the description is as wide on every row.
    const std::size_t before = widths.Index + Gap + widths.Name + Gap + widths.DataSize + Gap + widths.End + Gap + 7 +
                               Gap + 4 + Gap + widths.Mime + Gap;
    // The heading is cut where the rows' descriptions are, so it fits as they do.
    out.Print("{:>{}}  {:<{}}{:>{}}  {:<{}}  Entropy  Fill  Type", "#", widths.Index, "Name", widths.Name + Gap,
              "Data size", widths.DataSize, "End", widths.End);
    // "Type" has already taken 4 columns of the mime column. Mime starts at 4, so this unsigned
    // subtraction cannot wrap.
    out.Pad(widths.Mime + Gap - 4);
    // The min keeps the unsigned subtraction from wrapping on a narrow line: of 80 columns, 60
    // used before leave 20, and 90 leave 0.
    if (style.Fits())
        PutShownCut(out, "Description", style.Columns - std::min(style.Columns, before));
    else
        out.Put("Description");
    out.EndLine();
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i) {
        const BlockContent block = content.Block(i);
        out.PrintCompiled(FMT_COMPILE("{:>{}}  "), i + 1, widths.Index);
        names.PutPadded(out, listing.Name(listing.Blocks[i]).View(), widths.Name + Gap);
        // These are the conditions under which EndColumnText adds to or replaces the plain end. A
        // new mark there needs its condition here too, or it would be measured but not printed.
        const bool plainEnd = !block.Facts.CutShort && !block.Facts.HasUnpackedSize && !FormatEndNotFound(block.Facts) &&
                              !block.Facts.Corrupt && !block.Facts.MeasuredInPart;
        // Most rows show the format's name alone: no text is made for them.
        std::string endText;
        // A view that may come to point into endText, which is therefore declared outside the if
        // and lives until the row is written.
        std::string_view end = EndText(block.Facts);
        if (!plainEnd) {
            endText = EndColumnText(block, style.Human);
            end = endText;
        }
        // Filler has no entropy: its rows (two million in the worst case) skip formatting a
        // floating-point number.
        const std::string_view entropy = block.Facts.Entropy == 0.0 ? std::string_view("  0.000") : std::string_view();
        if (style.Human)
            out.PrintCompiled(FMT_COMPILE("{:>{}}  {:<{}}  "), HumanSize(block.Facts.DataSize), widths.DataSize, end,
                              widths.End);
        else
            out.PrintCompiled(FMT_COMPILE("{:>{}}  {:<{}}  "), block.Facts.DataSize, widths.DataSize, end, widths.End);
        // The constant is what "{:>7.3f}" gives for zero, seven characters, so both branches fill
        // the same column.
        if (!entropy.empty())
            out.Put(entropy);
        else
            out.PrintCompiled(FMT_COMPILE("{:>7.3f}"), block.Facts.Entropy);
        out.PrintCompiled(FMT_COMPILE("  {:<4}  "), FillText(block.Facts));
        mimes.PutPadded(out, MimeOf(block), widths.Mime + Gap);
        const std::string_view description = block.Type ? std::string_view(block.Type->Description) : std::string_view();
        // The description comes last, so when no width is set it can have any length without
        // shifting a column.
        if (style.Fits())
            PutShownCut(out, description, style.Columns - std::min(style.Columns, before));
        else
            PutShown(out, description);
        out.EndLine();
    }
    PutCorruptNotes(out, listing, content);
    // Counts blocks, not distinct payloads. This note and those after it each begin with a blank
    // line and appear only when they apply.
    const auto endsNotFound =
        static_cast<std::size_t>(std::count_if(content.Facts.begin(), content.Facts.end(), FormatEndNotFound));
    if (endsNotFound > 0) {
        out.EndLine();
        // The limit told is the default of ContentOptions, so it is right for a report made with
        // the defaults. The cast drops fractions: 2.5 s would read as 2.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ContentOptions{}.FormatTime).count();
        out.Print("{} {} \"end not found\": a compressed stream is decoded to find its end only up to {} bytes out "
                  "per byte in, and for at most {} s in all; past that the data size is by the padding rule (extract "
                  "--unpack decodes the stream whole, within --max-bytes)",
                  endsNotFound, endsNotFound == 1 ? "payload shows" : "payloads show", MaxUnpackedPerPackedByte, seconds);
        out.EndLine();
    }
    const auto inPart = static_cast<std::size_t>(std::count_if(content.Facts.begin(), content.Facts.end(),
                                                                [](const PayloadFacts& facts) { return facts.MeasuredInPart; }));
    if (inPart > 0) {
        out.EndLine();
        out.Print("{} {} \"measured in part\": a payload is read over at most its first {} bytes, and its entropy, "
                  "fill and data size are of those",
                  inPart, inPart == 1 ? "payload shows" : "payloads show", MaxMeasuredPayloadSize);
        out.EndLine();
    }
    if (content.FormatsUnchecked > 0) {
        out.EndLine();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ContentOptions{}.FormatTime).count();
        out.Print("{} {} \"padding\" unchecked: formats are looked for in at most {} distinct payloads for at most {} s",
                  content.FormatsUnchecked, content.FormatsUnchecked == 1 ? "payload ends by" : "payloads end by",
                  ContentOptions{}.FormatLimit, seconds);
        out.EndLine();
    }
    // Without the database the dash in the type column says nothing about the payload itself, so
    // the reader is told.
    if (!ContentSniffer::HasTypeDatabase()) {
        out.EndLine();
        out.Print("this build of quarnet-cli has no type database (libmagic): no payload has a type (\"-\")");
        out.EndLine();
    }
    if (content.Unsniffed > 0) {
        out.EndLine();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ContentOptions{}.SniffTime).count();
        // The time limit is named only when it was what ran out; otherwise the limit on distinct
        // payloads stands alone.
        out.Print("{} {} no type (\"-\"): libmagic examines at most {} distinct payloads{}", content.Unsniffed,
                  content.Unsniffed == 1 ? "payload has" : "payloads have", ContentOptions{}.SniffLimit,
                  content.OutOfTime ? fmt::format(" for at most {} s, and the time ran out", seconds) : std::string());
        out.EndLine();
    }
}

} // namespace

// A null content leaves out the second table and its notes; words affects the first table only.
void PutInfoPlain(Output& out, const ImageListing& listing, const ContentReport* content, HeaderWords words,
                  const PlainStyle& style)
{
    PutField(out, "File", Shown(listing.FileName, ShowAs::Path));
    PutField(out, "Size", SizeText(listing.Size, style.Human));
    // The return must come before the walk end is printed, since listing.End is dereferenced there
    // without a test. A listing with a signature therefore has to have End set.
    if (!listing.Signature) {
        PutField(out, "Signature", "no: bytes 32 to 34 do not hold \"SMT\", so no blocks are listed");
        return;
    }
    PutField(out, "Signature", "yes");
    PutDevice(out, listing);
    PutField(out, "Blocks", fmt::format("{}", listing.Blocks.size()));
    PutField(out, "Walk end", WalkEndDescription(*listing.End, listing.EndPos));
    // With no blocks there is neither table, even when content was given.
    if (listing.Blocks.empty())
        return;
    out.EndLine();
    // Lives across both passes, so measuring and printing share it.
    TextColumns columns;
    const ColumnWidths widths = MeasureColumns(listing, columns);
    PutTableHead(out, widths, words);
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i)
        PutRow(out, listing, i, widths, words, columns);
    if (content == nullptr)
        return;
    out.EndLine();
    PutContentTable(out, listing, *content, style);
}

// Names are compared by their bytes, not by their shown form: blocks named A, B, A print A and B.
void PutInfoNames(Output& out, const ImageListing& listing)
{
    std::unordered_set<std::string> seen;
    for (const BlockRow& block : listing.Blocks) {
        const Text16 name = listing.Name(block);
        // emplace reports false for a name already in the set, which skips the repeat and keeps
        // the order of first appearance.
        if (!seen.emplace(name.View()).second)
            continue;
        PutShown(out, name.View());
        out.EndLine();
    }
}
} // namespace quarnet
