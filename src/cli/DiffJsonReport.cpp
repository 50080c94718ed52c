#include "DiffMatch.h"
#include "DiffReports.h"
#include "JsonDocument.h"
#include "WalkEndText.h"

namespace {

void PutSide(JsonLineWriter& json, const DiffSide& side)
{
    json.StartObject();
    json.Key("file");
    PutJsonString(json, side.FileName);
    json.Key("size");
    json.Int64(side.Size);
    json.Key("signature");
    json.Bool(side.Signature);
    json.Key("end");
    if (side.End)
        PutJsonString(json, WalkEndName(*side.End));
    else
        json.Null();
    json.Key("blocks");
    json.Uint64(side.Blocks.size());
    json.EndObject();
}

void PutBlock(JsonLineWriter& json, const DiffBlock* block)
{
    if (block == nullptr) {
        json.Null();
        return;
    }
    json.StartObject();
    json.Key("pos");
    json.Uint(block->Row.Pos);
    json.Key("span");
    json.Uint(block->Row.Span);
    json.Key("length");
    json.Uint(block->Row.Length);
    json.Key("version");
    PutJsonString(json, block->Version.View());
    json.Key("date");
    PutJsonString(json, block->Date.View());
    json.Key("past_end");
    json.Bool(block->PastEnd);
    json.Key("extract_size");
    json.Uint64(block->Extract.Size);
    json.Key("sha256");
    PutJsonString(json, Sha256::Hex(block->Extract.Digest));
    json.EndObject();
}

void PutEntry(JsonLineWriter& json, const DiffEntry& entry)
{
    json.StartObject();
    json.Key("name");
    PutJsonString(json, entry.Name());
    json.Key("occurrence");
    json.Uint64(entry.Occurrence);
    json.Key("status");
    PutJsonString(json, DiffStatusName(entry.Status));
    json.Key("a");
    PutBlock(json, entry.A);
    json.Key("b");
    PutBlock(json, entry.B);
    json.EndObject();
}

void PutSummary(JsonLineWriter& json, const DiffSummary& summary)
{
    json.StartObject();
    json.Key("identical");
    json.Uint64(summary.Identical);
    json.Key("different");
    json.Uint64(summary.Different);
    json.Key("only_a");
    json.Uint64(summary.OnlyA);
    json.Key("only_b");
    json.Uint64(summary.OnlyB);
    json.EndObject();
}

} // namespace

void PutDiffJson(Output& out, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries)
{
    const DiffSummary summary = Summarise(entries);
    JsonDocument document(out);
    JsonDocument::Writer& json = document.Document();
    json.StartObject();
    json.Key("a");
    document.Inline([&](JsonLineWriter& line) { PutSide(line, a); });
    json.Key("b");
    document.Inline([&](JsonLineWriter& line) { PutSide(line, b); });
    json.Key("identical");
    json.Bool(summary.AllIdentical());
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
