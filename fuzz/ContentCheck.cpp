/*
 * Recomputes payload measures from the image held in memory and aborts through Require where the
 * library's answers, read from the image's file, differ. CheckContent turns the chain's visits
 * into payload ranges, has them analysed in one call and hands each result to CheckBlock, so
 * visits, ranges and report rows must keep the same index. CheckEntropyProfile works apart from
 * the chain, on a front of the file cut into windows. Both need the named file to hold the same
 * bytes as the LoadedImage.
 */
#include "ContentCheck.h"

#include "content/BlockContent.h"
#include "content/EntropyProfile.h"
#include "platform/stream/FileStream.h"
#include "content/PayloadTrim.h"
#include "content/PayloadDataEnd.h"
#include "formats/FormatEnd.h"
#include "Require.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <vector>

using namespace quarnet;

namespace {

// libmagic takes one to a few milliseconds a payload, ten times what the rest of an
// execution costs: one payload per input goes to it, and the limit's path runs on the
// others, which still get every measure.
constexpr std::size_t FuzzSniffLimit = 1;

// Holds one report row to its payload's bytes. With formatsAllChecked false, some format ends were
// left unchecked, so the two tests that depend on a full check are relaxed.
void CheckBlock(const LoadedImage& image, const ExpectedVisit& visit, const BlockContent& block, const ByteRange& payload,
                FileStream& file, bool formatsAllChecked)
{
    const std::uint64_t fileSize = image.FileSize();
    // Widened before adding, as a 32-bit position near the top would wrap. With Pos 0, Span 100
    // and a file of 90 bytes, begin is 64, end is 90 and size is 26.
    const std::uint64_t begin = std::uint64_t{visit.Pos} + 64;
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{visit.Pos} + visit.Span, fileSize);
    // A span under 64 or a header near the file's end puts end at or before begin; the unsigned
    // subtraction would then give a huge size.
    const std::uint64_t size = end > begin ? end - begin : 0;
    Require(block.Facts.Size == size, "a payload's size is not from header + 64 to the span, cut at the file's end");
    std::array<std::uint64_t, 256> counts{};
    for (std::uint64_t i = 0; i < size; ++i)
        ++counts[image.FileData()[begin + i]];
    double entropy = 0.0;
    // Shannon entropy in bits per byte, from 0 for a single repeated value to 8 for an even
    // spread. Absent values are skipped because log2(0) is not finite, which also keeps an empty
    // payload from dividing by zero.
    for (const std::uint64_t count : counts)
        if (count > 0)
            entropy -= static_cast<double>(count) / static_cast<double>(size) * std::log2(static_cast<double>(count) / static_cast<double>(size));
    Require(std::fabs(block.Facts.Entropy - entropy) < 1e-9, "a payload's entropy differs from its bytes'");
    // Without the size test an empty payload would count as filled, its count of 0 being equal to
    // its size.
    const bool zeros = size > 0 && counts[0x00] == size;
    const bool ones = size > 0 && counts[0xFF] == size;
    Require(block.Facts.Fill == (zeros ? std::optional<std::uint8_t>(0x00) : ones ? std::optional<std::uint8_t>(0xFF) : std::nullopt),
            "a payload's fill disagrees with its bytes");
    std::uint64_t dataSize = size;
    if (size > 0) {
        // Only a run of the last byte's own value is padding: 41 00 FF FF keeps two bytes, since
        // the 00 before the FF run stays. A payload wholly of 00 or FF goes down to 0.
        const std::uint8_t last = image.FileData()[end - 1];
        if (last == 0x00 || last == 0xFF)
            while (dataSize > 0 && image.FileData()[begin + dataSize - 1] == last)
                --dataSize;
    }
    Require(TrimPadding(file, payload).Size() == dataSize, "the padding trim cuts elsewhere than the trailing run of padding");
    // For an empty payload begin may lie past the file's end, so no pointer is formed from it.
    const std::span<const std::uint8_t> bytes = size == 0 ? std::span<const std::uint8_t>()
                                                          : std::span(image.FileData() + begin, static_cast<std::size_t>(size));
    const auto format = quarnet::FindFormatEnd(bytes);
    if (block.Facts.EndFormat != quarnet::Format::None) {
        Require(format && format->Format == block.Facts.EndFormat,
                "a payload's data size is by a format its bytes do not start");
        Require(block.Facts.DataSize == format->End && block.Facts.CutShort == format->Truncated,
                "a payload's data size is not where its format ends");
    } else {
        Require(block.Facts.DataSize == dataSize, "a payload's data size is neither its format's end nor the padding rule's");
        // A recognised format may still fall to the padding rule when its end was not found, its
        // data is corrupt, some formats went unchecked, or the payload is empty or a single fill.
        Require(!format || format->EndNotFound || format->Corrupt || !formatsAllChecked || size == 0 || block.Facts.Fill,
                "a payload whose format tells its end took the padding rule");
    }
    Require(block.Facts.Format == quarnet::Format::None || (format && format->Format == block.Facts.Format),
            "a payload's format is not the one its bytes start");
    Require(block.Facts.EndFormat == quarnet::Format::None || block.Facts.Format == block.Facts.EndFormat,
            "a payload's data size is by a format other than its own");
    Require(!block.Facts.Corrupt || (format && format->Corrupt && block.Error && block.Error->Offset == format->Corrupt->Offset),
            "a payload told corrupt is not where FindFormatEnd finds it so");
    Require(block.Facts.Corrupt == (block.Error != nullptr), "a corrupt payload's error is missing, or a whole one has one");
    Require(!FormatEndNotFound(block.Facts) || format->EndNotFound,
            "a payload's format end is not found where FindFormatEnd finds it");
    // FindPayloadDataEnd works on its own, outside the report, so the two can be held equal only
    // when the report left no format unchecked.
    if (formatsAllChecked)
        Require(FindPayloadDataEnd(file, payload).End == block.Facts.DataSize,
                "extract --trim would cut a payload elsewhere than its data size");
    Require(size > 0 || (block.Type && *block.Type == *EmptyType()), "an empty payload is not typed as empty");
    if (block.Type)
        Require(!block.Type->Mime.empty(), "a typed payload has no MIME type");
}

} // namespace

void CheckContent(const LoadedImage& image, const ExpectedChain& chain, const std::string& imageFileName)
{
    std::vector<ByteRange> payloads;
    payloads.reserve(chain.Visits.size());
    // Every visit gets a range, empty ones included, to keep the indexes aligned.
    for (const ExpectedVisit& visit : chain.Visits)
        payloads.push_back(SpanPayload(visit.Pos, visit.Span, image.FileSize()));
    FileStream file = FileStream::OpenRead(imageFileName);
    // Inputs of odd size give libmagic no time at all: the time limit's path, at no cost.
    const bool noTime = image.FileSize() % 2 == 1;
    ContentOptions options{.SniffLimit = FuzzSniffLimit};
    // The format ends are compared with FindFormatEnd's, which has no deadline: under the
    // sanitizers a slow run must not stop a decoding that it finishes.
    options.FormatTime = std::chrono::hours(1);
    if (noTime)
        options.SniffTime = std::chrono::steady_clock::duration::zero();
    const ContentReport report = AnalyseContent(file, payloads, options);
    Require(report.Size() == payloads.size(), "the content report has a row count other than the chain's");
    std::size_t untyped = 0;
    std::size_t forLibmagic = 0;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        CheckBlock(image, chain.Visits[i], report.Block(i), payloads[i], file, report.FormatsUnchecked == 0);
        untyped += report.Types[i] ? 0 : 1;
        // Counts the payloads that have bytes and are not one repeated fill value; with no time
        // given, these are exactly the ones that must be reported as unsniffed.
        forLibmagic += report.Facts[i].Size > 0 && !report.Facts[i].Fill ? 1u : 0u;
    }
    // A bound and not an equality: a payload left unsniffed must lack a type, but the count of
    // untyped ones may be larger.
    Require(report.Unsniffed <= untyped, "more payloads are counted as left unsniffed than lack a type");
    if (noTime) {
        Require(report.Unsniffed == forLibmagic, "libmagic typed a payload with no time given");
        Require(report.OutOfTime == (forLibmagic > 0), "the time limit is reported other than where it stopped typing");
    }
}

void CheckEntropyProfile(const LoadedImage& image, const std::string& imageFileName)
{
    // A front of the input's own choosing, as the map's is ImageLoadSize of a larger file.
    const std::uint64_t size = image.FileSize();
    // The last byte scales the front: for 1000 bytes, a last byte of 100 asks for 500, and 255
    // asks for 1275, more than the file holds. An empty file has no last byte to read.
    const std::uint64_t most = size == 0 ? 0 : size * image.FileData()[size - 1] / 200;
    constexpr std::uint64_t Window = 256;
    FileStream file = FileStream::OpenRead(imageFileName);
    const EntropyProfile profile = ProfileEntropy(file, Window, most);
    const std::uint64_t length = std::min(size, most);
    Require(profile.Length == length, "the entropy profile read other than the front asked for");
    // Rounds up so that a partial window counts: 600 bytes give three values, for 256, 256 and 88
    // bytes, and a length of 0 gives none.
    Require(profile.Values.size() == (length + Window - 1) / Window, "the entropy profile has a value count other than its windows'");
    for (std::size_t w = 0; w < profile.Values.size(); ++w) {
        const std::uint64_t begin = w * Window;
        const std::uint64_t end = std::min(begin + Window, length);
        std::array<std::uint64_t, 256> counts{};
        for (std::uint64_t i = begin; i < end; ++i)
            ++counts[image.FileData()[i]];
        double entropy = 0.0;
        // The last window may be short, so shares are taken of its own byte count and not of
        // Window.
        const auto total = static_cast<double>(end - begin);
        for (const std::uint64_t count : counts)
            if (count > 0)
                entropy -= static_cast<double>(count) / total * std::log2(static_cast<double>(count) / total);
        Require(std::fabs(profile.Values[w] - entropy) < 1e-9, "a window's entropy differs from its bytes'");
    }
}
