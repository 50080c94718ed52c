#include "content/BlockContent.h"
#include "content/PayloadFacts.h"
#include "image/ImageListing.h"
#include "cli/InfoReports.h"
#include "cli/JsonDocument.h"
#include "image/WalkChain.h"
#include "text/ShownBytes.h"


#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarnet {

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
    PutMember(json, "unpacked_size",
              content.Facts.HasUnpackedSize ? std::optional(content.Facts.UnpackedSize) : std::nullopt);
    PutMember(json, "unpacked_size_stated", content.Facts.UnpackedSizeStated);
    // The format of the payload's first bytes, also when its end was not found ("data_end"
    // then "padding").
    const std::string_view format = FormatName(content.Facts.Format);
    PutMember(json, "format", format.empty() ? std::nullopt : std::optional(format));
    // A stream whose header is its format's and whose library rejected it: where and why.
    json.Key("data_error");
    if (content.Error == nullptr) {
        json.Null();
    } else {
        json.StartObject();
        PutMember(json, "offset", content.Error->Offset);
        PutMember(json, "message", std::string_view(content.Error->Message));
        json.EndObject();
    }
    // Only the payload's first MaxMeasuredPayloadSize bytes were read for its figures.
    PutMember(json, "measured_in_part", content.Facts.MeasuredInPart);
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
    // Header bytes 0-3 and 12-15, whose meaning the format does not tell.
    PutMember(json, "word0", WordDigits(listing.Front.ReadBE32(block.Pos)).View());
    PutMember(json, "word12", WordDigits(listing.Front.ReadBE32(block.Pos + HeaderWord12Offset)).View());
    if (content != nullptr)
        PutContent(json, content->Block(i));
    json.EndObject();
}

// The image's object on either writer: the document's pretty one puts each block on a line
// of its own through putBlock, the line writer keeps all on one line.
template <typename Writer, typename PutBlockOf>
void PutInfoObject(Writer& json, const ImageListing& listing, const ContentReport* content, PutBlockOf putBlock)
{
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
    for (std::size_t i = 0; i < listing.Blocks.size(); ++i)
        putBlock(i);
    json.EndArray();
    if (content != nullptr)
        PutMember(json, "untyped", content->Unsniffed);
    json.EndObject();
}

} // namespace

void PutInfoJsonValue(JsonDocument& document, const ImageListing& listing, const ContentReport* content)
{
    PutInfoObject(document.Document(), listing, content, [&](std::size_t i) {
        document.Inline([&](JsonLineWriter& line) { PutBlock(line, listing, i, content); });
    });
}

void PutInfoJson(Output& out, const ImageListing& listing, const ContentReport* content)
{
    JsonDocument document(out);
    PutInfoJsonValue(document, listing, content);
    document.End();
}

void PutInfoJsonLine(Output& out, const ImageListing& listing, const ContentReport* content)
{
    JsonOutputStream stream(out);
    JsonLineWriter json(stream);
    PutInfoObject(json, listing, content, [&](std::size_t i) { PutBlock(json, listing, i, content); });
    out.EndLine();
}

} // namespace quarnet
