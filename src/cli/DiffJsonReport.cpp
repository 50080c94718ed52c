/*
 * Writes the comparison as one JSON object: both sides, the overall result, the counts and then an
 * entry per pair or lone block. The outer object goes through the document's own writer, while
 * each side, the summary and each entry go through Inline with a line writer. Each key must be
 * followed by exactly one value, which is why the helpers write a null where a block or a list is
 * absent.
 */
#include "diff/DiffChanges.h"
#include "diff/DiffMatch.h"
#include "cli/DiffReports.h"
#include "cli/HexText.h"
#include "cli/JsonDocument.h"
#include "image/WalkChain.h"
#include "cli/DiffVerdict.h"
#include "image/WalkChain.h"

#include <fmt/format.h>

namespace quarnet {

namespace {

void PutSide(JsonLineWriter& json, const DiffSide& side)
{
    json.StartObject();
    PutMember(json, "file", side.FileName);
    PutMember(json, "size", side.Size);
    PutMember(json, "signature", side.Signature);
    // An absent walk end is handed over as an empty optional, so the member is not left out.
    PutMember(json, "end", side.End ? std::optional(WalkEndName(*side.End)) : std::nullopt);
    PutMember(json, "blocks", side.Blocks.size());
    json.EndObject();
}

void PutBlock(JsonLineWriter& json, const DiffBlock* block)
{
    // The caller has already written the key, so returning without a value would break the object.
    if (block == nullptr) {
        json.Null();
        return;
    }
    json.StartObject();
    PutMember(json, "pos", block->Row.Pos);
    PutMember(json, "span", block->Row.Span);
    PutMember(json, "length", block->Row.Length);
    PutMember(json, "version", block->Version.View());
    PutMember(json, "date", block->Date.View());
    // The words go out as text rather than as numbers, which keeps all eight digits when the
    // leading ones are 0.
    PutMember(json, "word0", fmt::format("{}", HexWord32{block->Word0}));
    PutMember(json, "word12", fmt::format("{}", HexWord32{block->Word12}));
    PutMember(json, "past_end", block->PastEnd);
    PutMember(json, "extract_size", block->Extract.Size);
    PutMember(json, "sha256", Sha256::Hex(block->Extract.Digest));
    PutMember(json, "payload_size", block->Extract.PayloadSize);
    PutMember(json, "payload_sha256", Sha256::Hex(block->Extract.PayloadDigest));
    json.EndObject();
}

void PutEntry(JsonLineWriter& json, const DiffEntry& entry)
{
    json.StartObject();
    PutMember(json, "name", entry.Name());
    PutMember(json, "occurrence", entry.Occurrence);
    PutMember(json, "status", DiffStatusName(entry.Status));
    json.Key("a");
    PutBlock(json, entry.A);
    json.Key("b");
    PutBlock(json, entry.B);
    const bool paired = entry.A != nullptr && entry.B != nullptr;
    // ChangesOf needs both blocks, so a lone block gets a default DiffChanges that is never shown:
    // the three members below test paired first. A pair whose version alone changed gives
    // "different", "identical" and ["version"].
    const DiffChanges changes = paired ? ChangesOf(*entry.A, *entry.B) : DiffChanges{};
    PutMember(json, "header", paired ? std::optional(SamenessName(changes.Header)) : std::nullopt);
    PutMember(json, "payload", paired ? std::optional(SamenessName(changes.Payload)) : std::nullopt);
    json.Key("header_fields");
    // An empty array says that a pair's headers are the same; null says that there was no pair to
    // compare.
    if (paired) {
        json.StartArray();
        for (const std::string_view field : changes.HeaderFields)
            PutJsonString(json, field);
        json.EndArray();
    } else {
        json.Null();
    }
    json.EndObject();
}

void PutSummary(JsonLineWriter& json, const DiffSummary& summary)
{
    json.StartObject();
    PutMember(json, "identical", summary.Identical);
    PutMember(json, "different", summary.Different);
    PutMember(json, "only_a", summary.OnlyA);
    PutMember(json, "only_b", summary.OnlyB);
    json.EndObject();
}

} // namespace

void PutDiffJson(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries,
                 const quarnet::DiffVerdict& verdict)
{
    // Counted from the same entries that are listed below, so the numbers and the list agree.
    const DiffSummary summary = Summarise(entries);
    JsonDocument document(out);
    JsonDocument::Writer& json = document.Document();
    json.StartObject();
    json.Key("a");
    document.Inline([&](JsonLineWriter& line) { PutSide(line, a); });
    json.Key("b");
    document.Inline([&](JsonLineWriter& line) { PutSide(line, b); });
    PutMember(json, "identical", verdict.Identical);
    json.Key("summary");
    document.Inline([&](JsonLineWriter& line) { PutSummary(line, summary); });
    json.Key("blocks");
    json.StartArray();
    for (const DiffEntry& entry : entries)
        document.Inline([&](JsonLineWriter& line) { PutEntry(line, entry); });
    json.EndArray();
    json.EndObject();
    document.End();
}

} // namespace quarnet
