#include "ImageListing.h"
#include "InfoReports.h"
#include "JsonWriter.h"
#include "WalkEndText.h"

namespace {

void PutTextOrNull(JsonWriter& json, std::string_view key, std::optional<std::string_view> text)
{
    json.Key(key);
    if (text)
        json.String(*text);
    else
        json.Null();
}

void PutBlock(JsonWriter& json, const ImageListing& listing, const BlockRow& block)
{
    json.BeginObject();
    json.Key("pos").UInt(block.Pos);
    json.Key("span").UInt(block.Span);
    json.Key("length").UInt(block.Length);
    json.Key("name").String(BlockName(block).View());
    json.Key("version").String(BlockVersion(block).View());
    json.Key("date").String(BlockDate(block).View());
    json.Key("past_end").Bool(listing.PastEnd(block));
    json.EndObject();
}

} // namespace

void PutInfoJson(JsonWriter& json, const ImageListing& listing)
{
    json.BeginObject(JsonWriter::Layout::Lines);
    json.Key("file").String(listing.FileName);
    json.Key("size").Int(listing.Size);
    json.Key("signature").Bool(listing.Signature);
    const std::optional<DeviceInfo>& device = listing.Device;
    PutTextOrNull(json, "cpu", device ? std::optional(device->Cpu) : std::nullopt);
    PutTextOrNull(json, "type", device ? std::optional(device->Type) : std::nullopt);
    PutTextOrNull(json, "end", listing.End ? std::optional(WalkEndName(*listing.End)) : std::nullopt);
    json.Key("blocks").BeginArray(JsonWriter::Layout::Lines);
    for (const BlockRow& block : listing.Blocks)
        PutBlock(json, listing, block);
    json.EndArray();
    json.EndObject();
}
