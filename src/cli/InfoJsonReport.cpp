#include "BlockContent.h"
#include "ContentText.h"
#include "ImageListing.h"
#include "InfoReports.h"
#include "JsonDocument.h"
#include "WalkEndText.h"

#include <cmath>

namespace {

void PutContent(JsonLineWriter& json, const BlockContent& content)
{
    json.Key("content");
    json.StartObject();
    const ContentType* type = content.Type;
    PutMember(json, "mime", type ? std::optional<std::string_view>(type->Mime) : std::nullopt);
    PutMember(json, "description", type ? std::optional<std::string_view>(type->Description) : std::nullopt);
    json.Key("entropy");
    json.Double(std::round(content.Facts.Entropy * 1000) / 1000);
    const std::string_view fill = FillText(content.Facts);
    PutMember(json, "fill", fill.empty() ? std::nullopt : std::optional(fill));
    PutMember(json, "data_size", content.Facts.DataSize);
    PutMember(json, "data_end", EndText(content.Facts));
    PutMember(json, "data_cut_short", content.Facts.CutShort);
    json.EndObject();
}

// The listing's block i, with what its payload holds when there is a report.
void PutBlock(JsonLineWriter& json, const ImageListing& listing, std::size_t i, const ContentReport* content)
{
    const BlockRow& block = listing.Blocks[i];
    json.StartObject();
    PutMember(json, "pos", block.Pos);
    PutMember(json, "span", block.Span);
    PutMember(json, "length", block.Length);
    PutMember(json, "name", listing.Name(block).View());
    PutMember(json, "version", listing.Version(block).View());
    PutMember(json, "date", listing.Date(block).View());
    PutMember(json, "past_end", listing.PastEnd(block));
    if (content != nullptr)
        PutContent(json, content->Block(i));
    json.EndObject();
}

} // namespace

void PutInfoJson(Output& out, const ImageListing& listing, const ContentReport* content)
{
    JsonDocument document(out);
    JsonDocument::Writer& json = document.Document();
    json.StartObject();
    PutMember(json, "file", listing.FileName);
    PutMember(json, "size", listing.Size);
    PutMember(json, "signature", listing.Signature);
    const std::optional<DeviceInfo>& device = listing.Device;
    PutMember(json, "cpu", device ? std::optional(device->Cpu) : std::nullopt);
    PutMember(json, "type", device ? std::optional(device->Type) : std::nullopt);
    PutMember(json, "end", listing.End ? std::optional(WalkEndName(*listing.End)) : std::nullopt);
    json.Key("blocks");
    json.StartArray();
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i) {
        document.Inline([&](JsonLineWriter& line) { PutBlock(line, listing, i, content); });
    }
    json.EndArray();
    if (content != nullptr)
        PutMember(json, "untyped", content->Unsniffed);
    json.EndObject();
    document.End();
}
