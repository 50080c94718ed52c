/*
 * Turns a PackReport into what the user reads after an image was written, either as text lines or
 * as one JSON object. Both entry points only read the report. The plain form passes each
 * BlockChange to PutChange, which lists just the values that differ, while the JSON form gives the
 * kinds of change and then both headers whole through PutHeader. Whether the image is unchanged is
 * judged in both from an empty Changes list. Reencoded and Recompressed are tested apart from that
 * list, so either can be reported together with "no change".
 */
#include "cli/EditReports.h"

#include "cli/HexText.h"
#include "cli/JsonDocument.h"
#include "cli/Output.h"
#include "cli/ShownText.h"
#include "edit/EditChain.h"
#include "formats/Format.h"

#include <fmt/format.h>

namespace quarnet {

namespace {

// Builds one line from optional items: each item is written only when its value differs, and each
// calls next() first so that the separators come out right. The number is that of the block after
// the edit and the position in the heading is the one before it; a new position follows as "moved
// to".
void PutChange(Output& out, const BlockChange& change)
{
    const EditBlock& before = change.Before;
    const EditBlock& after = change.After;
    out.Print("changed block {} ", after.Number);
    PutQuoted(out, after.Name);
    out.Print(" at {}:", Hex32{before.Pos});
    // Starts as the space after the colon and becomes ", " once used, so no item needs to know
    // whether it is first: a moved block with a new payload reads ": moved to 0x00030000,
    // payload".
    const char* separator = " ";
    const auto next = [&] {
        out.Put(separator);
        separator = ", ";
    };
    // Writes nothing when both values are equal, which lets the calls below pass every field
    // without testing it. The separator must come after that test, or an unchanged field would
    // leave a stray comma.
    const auto number = [&](const char* what, std::uint32_t from, std::uint32_t to) {
        if (from == to)
            return;
        next();
        out.Print("{} {} → {}", what, Hex32{from}, Hex32{to});
    };
    // The same rule as number, for texts. Both sides are quoted, so a text that became empty still
    // shows as a pair of quotes.
    const auto text = [&](const char* what, const std::string& from, const std::string& to) {
        if (from == to)
            return;
        next();
        out.Print("{} ", what);
        PutQuoted(out, from);
        out.Put(" → ");
        PutQuoted(out, to);
    };
    if (change.Moved()) {
        next();
        out.Print("moved to {}", Hex32{after.Pos});
    }
    number("span", before.Span, after.Span);
    number("length", before.Length, after.Length);
    if (change.Payload) {
        next();
        out.Put("payload");
    }
    text("name", before.Name, after.Name);
    text("version", before.Version, after.Version);
    text("date", before.Date, after.Date);
    // The edit is mentioned by this phrase only when Texts() is false; otherwise the items above
    // are left to tell it.
    if (change.TextsEdited && !change.Texts()) {
        next();
        out.Put("texts (edited in the manifest)");
    }
    number("bytes 0-3", before.Word0, after.Word0);
    number("check value", before.Word12, after.Word12);
    out.EndLine();
}

void PutHeader(JsonLineWriter& json, const EditBlock& block)
{
    json.StartObject();
    PutMember(json, "position", block.Pos);
    PutMember(json, "span", block.Span);
    PutMember(json, "length", block.Length);
    PutMember(json, "name", std::string_view(block.Name));
    PutMember(json, "version", std::string_view(block.Version));
    PutMember(json, "date", std::string_view(block.Date));
    // The two words go out as text formatted by HexWord32, unlike position, span and length, which
    // are handed over as numbers.
    PutMember(json, "word0", fmt::format("{}", HexWord32{block.Word0}));
    PutMember(json, "word12", fmt::format("{}", HexWord32{block.Word12}));
    json.EndObject();
}

} // namespace

void PutEditPlain(Output& out, const std::string& outName, const PackReport& report, std::string_view sameAs)
{
    out.Print("wrote {} ({} bytes)", Shown(outName, ShowAs::Path), report.Size);
    out.EndLine();
    for (const BlockChange& change : report.Changes)
        PutChange(out, change);
    // The loop above printed nothing in this case, so sameAs tells what the image is equal to.
    if (report.Changes.empty()) {
        out.Print("no change: {}", sameAs);
        out.EndLine();
    }
    // The wording follows the count: one block gives "encoded block 3 again from its decoded
    // file", two or more give "blocks", "their" and "files".
    if (!report.Reencoded.empty()) {
        out.Print("encoded block{} {} again from {} decoded file{}", report.Reencoded.size() == 1 ? "" : "s",
                  NumberList(report.Reencoded),
                  report.Reencoded.size() == 1 ? "its" : "their", report.Reencoded.size() == 1 ? "" : "s");
        out.EndLine();
    }
    if (report.Recompressed) {
        const RecompressReport& done = *report.Recompressed;
        out.Print("recompressed as {} (", FormatName(done.Format));
        PutShown(out, done.Parameters);
        out.Print("): {} -> {} bytes; ", done.OldSize, done.NewSize);
        // A stream that could not be decoded has nothing to compare with, so its damage is told in
        // place of the Reproducible verdict.
        if (!done.OldDamage.empty()) {
            out.Print("the stream that was there could not be decoded (");
            PutShown(out, done.OldDamage);
            out.Print(")");
        } else {
            out.Print("the stream that was there is {}",
                      done.Reproducible ? "reproducible" : "not reproducible (its encoder differs from this one)");
        }
        out.EndLine();
    }
}

// Keeps the keys up to "blocks" in every document, with an empty array when nothing changed, so a
// reader can rely on them.
void PutEditJson(Output& out, const std::string& outName, const PackReport& report)
{
    JsonDocument document(out);
    JsonDocument::Writer& json = document.Document();
    json.StartObject();
    PutMember(json, "file", outName);
    PutMember(json, "size", report.Size);
    PutMember(json, "identical", report.Changes.empty());
    PutMember(json, "check_value_kept", report.UnknownCheckValueKept);
    json.Key("blocks");
    json.StartArray();
    for (const BlockChange& change : report.Changes) {
        // The writer passed to the lambda is the one to use inside it; the document's own writer
        // resumes after Inline returns.
        document.Inline([&](JsonLineWriter& line) {
            line.StartObject();
            PutMember(line, "number", change.After.Number);
            PutMember(line, "name", std::string_view(change.After.Name));
            line.Key("changes");
            line.StartArray();
            for (const std::string_view kind : change.Kinds())
                PutJsonString(line, kind);
            line.EndArray();
            line.Key("before");
            // Both headers are written whole, unchanged fields included, so a reader can compare
            // them without knowing the kinds listed in "changes".
            PutHeader(line, change.Before);
            line.Key("after");
            PutHeader(line, change.After);
            line.EndObject();
        });
    }
    json.EndArray();
    // replace --recompress and pack of unpack --decode's files, only when they did something.
    if (report.Recompressed) {
        json.Key("recompressed");
        document.Inline([&](JsonLineWriter& line) {
            line.StartObject();
            PutMember(line, "format", FormatName(report.Recompressed->Format));
            PutMember(line, "parameters", std::string_view(report.Recompressed->Parameters));
            PutMember(line, "old_size", report.Recompressed->OldSize);
            PutMember(line, "new_size", report.Recompressed->NewSize);
            PutMember(line, "reproducible", report.Recompressed->Reproducible);
            // An empty damage text is passed as an empty optional, to keep "no damage" apart from
            // a text. Spelling out std::optional gives both branches of the conditional one type.
            PutMember(line, "old_damage",
                      report.Recompressed->OldDamage.empty() ? std::nullopt : std::optional(report.Recompressed->OldDamage));
            line.EndObject();
        });
    }
    if (!report.Reencoded.empty()) {
        json.Key("reencoded");
        document.Inline([&](JsonLineWriter& line) {
            line.StartArray();
            for (const std::uint32_t number : report.Reencoded)
                line.Uint(number);
            line.EndArray();
        });
    }
    json.EndObject();
    document.End();
}

} // namespace quarnet
