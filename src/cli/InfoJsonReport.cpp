#include "ImageListing.h"
#include "InfoReports.h"
#include "JsonDocument.h"
#include "WalkEndText.h"

namespace {

void PutTextOrNull(JsonDocument::Writer& json, const char* key, std::optional<std::string_view> text)
{
    json.Key(key);
    if (text)
        PutJsonString(json, *text);
    else
        json.Null();
}

void PutBlock(JsonLineWriter& json, const ImageListing& listing, const BlockRow& block)
{
    json.StartObject();
    json.Key("pos");
    json.Uint(block.Pos);
    json.Key("span");
    json.Uint(block.Span);
    json.Key("length");
    json.Uint(block.Length);
    json.Key("name");
    PutJsonString(json, BlockName(block).View());
    json.Key("version");
    PutJsonString(json, BlockVersion(block).View());
    json.Key("date");
    PutJsonString(json, BlockDate(block).View());
    json.Key("past_end");
    json.Bool(listing.PastEnd(block));
    json.EndObject();
}

} // namespace

void PutInfoJson(Output& out, const ImageListing& listing)
{
    JsonDocument document(out);
    JsonDocument::Writer& json = document.Document();
    json.StartObject();
    json.Key("file");
    PutJsonString(json, listing.FileName);
    json.Key("size");
    json.Int64(listing.Size);
    json.Key("signature");
    json.Bool(listing.Signature);
    const std::optional<DeviceInfo>& device = listing.Device;
    PutTextOrNull(json, "cpu", device ? std::optional(device->Cpu) : std::nullopt);
    PutTextOrNull(json, "type", device ? std::optional(device->Type) : std::nullopt);
    PutTextOrNull(json, "end", listing.End ? std::optional(WalkEndName(*listing.End)) : std::nullopt);
    json.Key("blocks");
    json.StartArray();
    for (const BlockRow& block : listing.Blocks)
        document.Inline([&](JsonLineWriter& line) { PutBlock(line, listing, block); });
    json.EndArray();
    json.EndObject();
    document.End();
}
