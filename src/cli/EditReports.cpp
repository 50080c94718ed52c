#include "cli/EditReports.h"

#include "cli/HexText.h"
#include "cli/JsonDocument.h"
#include "cli/Output.h"
#include "cli/ShownText.h"

#include <fmt/format.h>

namespace quarnet {

namespace {

void PutChange(Output& out, const BlockChange& change)
{
    const EditBlock& before = change.Before;
    const EditBlock& after = change.After;
    out.Print("changed block {} ", after.Number);
    PutQuoted(out, after.Name);
    out.Print(" at {}:", Hex32{before.Pos});
    const char* separator = " ";
    const auto next = [&] {
        out.Put(separator);
        separator = ", ";
    };
    const auto number = [&](const char* what, std::uint32_t from, std::uint32_t to) {
        if (from == to)
            return;
        next();
        out.Print("{} {} → {}", what, Hex32{from}, Hex32{to});
    };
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
    if (report.Changes.empty()) {
        out.Print("no change: {}", sameAs);
        out.EndLine();
    }
}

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
            PutHeader(line, change.Before);
            line.Key("after");
            PutHeader(line, change.After);
            line.EndObject();
        });
    }
    json.EndArray();
    json.EndObject();
    document.End();
}

} // namespace quarnet
