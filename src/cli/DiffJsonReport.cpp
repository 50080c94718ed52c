#include "DiffMatch.h"
#include "DiffReports.h"
#include "JsonWriter.h"
#include "WalkEndText.h"

namespace {

void PutSide(JsonWriter& json, const DiffSide& side)
{
    json.BeginObject();
    json.Key("file").String(side.FileName);
    json.Key("size").Int(side.Size);
    json.Key("signature").Bool(side.Signature);
    json.Key("end");
    if (side.End)
        json.String(WalkEndName(*side.End));
    else
        json.Null();
    json.Key("blocks").UInt(side.Blocks.size());
    json.EndObject();
}

void PutBlock(JsonWriter& json, const DiffBlock* block)
{
    if (block == nullptr) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("pos").UInt(block->Row.Pos);
    json.Key("span").UInt(block->Row.Span);
    json.Key("length").UInt(block->Row.Length);
    json.Key("version").String(block->Version.View());
    json.Key("date").String(block->Date.View());
    json.Key("past_end").Bool(block->PastEnd);
    json.Key("extract_size").UInt(block->Extract.Size);
    json.Key("sha256").String(Sha256::Hex(block->Extract.Digest));
    json.EndObject();
}

void PutEntry(JsonWriter& json, const DiffEntry& entry)
{
    json.BeginObject();
    json.Key("name").String(entry.Name());
    json.Key("occurrence").UInt(entry.Occurrence);
    json.Key("status").String(DiffStatusName(entry.Status));
    json.Key("a");
    PutBlock(json, entry.A);
    json.Key("b");
    PutBlock(json, entry.B);
    json.EndObject();
}

void PutSummary(JsonWriter& json, const DiffSummary& summary)
{
    json.BeginObject();
    json.Key("identical").UInt(summary.Identical);
    json.Key("different").UInt(summary.Different);
    json.Key("only_a").UInt(summary.OnlyA);
    json.Key("only_b").UInt(summary.OnlyB);
    json.EndObject();
}

} // namespace

void PutDiffJson(JsonWriter& json, const DiffSide& a, const DiffSide& b, const std::vector<DiffEntry>& entries)
{
    const DiffSummary summary = Summarise(entries);
    json.BeginObject(JsonWriter::Layout::Lines);
    json.Key("a");
    PutSide(json, a);
    json.Key("b");
    PutSide(json, b);
    json.Key("identical").Bool(summary.AllIdentical());
    json.Key("summary");
    PutSummary(json, summary);
    json.Key("blocks").BeginArray(JsonWriter::Layout::Lines);
    for (const DiffEntry& entry : entries)
        PutEntry(json, entry);
    json.EndArray();
    json.EndObject();
}
