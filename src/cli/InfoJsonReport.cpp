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
    PutMember(json, "pos", block.Pos);
    PutMember(json, "span", block.Span);
    PutMember(json, "length", block.Length);
    PutMember(json, "name", BlockName(block).View());
    PutMember(json, "version", BlockVersion(block).View());
    PutMember(json, "date", BlockDate(block).View());
    PutMember(json, "past_end", listing.PastEnd(block));
    json.EndObject();
}

} // namespace

void PutInfoJson(Output& out, const ImageListing& listing)
{
    JsonDocument document(out);
    JsonDocument::Writer& json = document.Document();
    json.StartObject();
    PutMember(json, "file", listing.FileName);
    PutMember(json, "size", listing.Size);
    PutMember(json, "signature", listing.Signature);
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
