#include "FormatCheck.h"

#include "Require.h"
#include "formats/FormatEnd.h"
#include "formats/PayloadCheck.h"
#include "formats/Recompress.h"
#include "formats/StreamDecoder.h"
#include "formats/StreamEnds.h"
#include "formats/StreamHeaders.h"

#include <algorithm>
#include <span>
#include <vector>

using namespace quarnet;

namespace {

// The strict header checks agree with the format the bytes are taken for, and what the
// encoders' parameter reading takes from a header is what an encoder writes again: the
// stream of nothing encoded with them reads back with the same parameters.
void CheckStreamHeaders(std::span<const std::uint8_t> payload)
{
    const Format format = CompressedFormatOf(payload);
    if (const auto gzip = ReadGzipHeader(payload))
        Require(format == Format::Gzip && gzip->Size < payload.size(), "a gzip header passes beyond the bytes");
    if (const auto lzma = ReadLzmaAloneHeader(payload))
        Require(lzma->Lc < 9 && lzma->Lp < 5 && lzma->Pb < 5 && lzma->DictionarySize >= 4096, "an lzma-alone header out of range passes");
    if (format == Format::None)
        return;
    Require(StreamHeaderAt(format, payload, 0), "the format of the first bytes has no header there");
    std::optional<StreamParameters> parameters;
    try {
        parameters = ReadStreamParameters(payload);
    } catch (const EEncodeError&) {
        return; // a filter or option no encoder here writes
    }
    Require(parameters && parameters->Format == format, "the parameters read are of another format");
    // An encoder of a large dictionary takes hundreds of megabytes for nothing: the
    // parameters of the common ones are enough to hold to their reading.
    if (parameters->DictionarySize > (8u << 20))
        return;
    std::vector<std::uint8_t> encoded;
    try {
        encoded = EncodeStream(*parameters, {});
    } catch (const EEncodeError&) {
        return; // options the library's encoder refuses (lzma-alone's lc + lp above 4)
    }
    const std::optional<StreamParameters> again = ReadStreamParameters(encoded);
    Require(again && again->Text() == parameters->Text(), "a stream encoded with the parameters read has others");
}

void CheckBytes(std::span<const std::uint8_t> bytes)
{
    // A copy of exactly these bytes: the payload's neighbours in the input are not its own.
    const std::vector<std::uint8_t> own(bytes.begin(), bytes.end());
    const std::span<const std::uint8_t> payload(own);
    if (const auto end = quarnet::FindFormatEnd(payload)) {
        Require(!FormatName(end->Format).empty(), "a format end has no format name");
        Require(end->End <= payload.size(), "a format end lies beyond the payload");
        Require(!end->Truncated || end->End == payload.size() || end->End == quarnet::PaddingEnd(payload),
                "a truncated format ends neither at the payload's end nor where its padding begins");
        Require(!end->Corrupt || (IsCompressedFormat(end->Format) && end->End == payload.size() && !end->Truncated &&
                                  !end->EndNotFound && !end->UnpackedSize && end->Corrupt->Offset <= payload.size()),
                "a corrupt stream tells an end or a size, or an offset past the payload");
        Require(!end->Truncated || !end->UnpackedSize, "a truncated stream states the size it unpacks to");
        Require(!end->EndNotFound || (end->End == payload.size() && !end->Truncated && !end->UnpackedSize),
                "a stream whose end was not found tells an end");
        // extract --unpack decodes once and takes the end from that decoding: it must be the
        // end found here. Its output was counted within the bound already.
        if (IsCompressedFormat(end->Format) && !end->Truncated && !end->EndNotFound && !end->Corrupt) {
            // zstd's frames are not decoded to find their end, and may unpack to gigabytes.
            struct Enough {};
            std::uint64_t produced = 0;
            const std::uint64_t most = 64 * payload.size() + (1u << 20);
            try {
                const Unpacked unpacked = Unpack(end->Format, payload, [&](std::span<const std::uint8_t> piece) {
                    produced += piece.size();
                    if (end->Format == Format::Zstd && produced > most)
                        throw Enough{};
                });
                Require(unpacked.End == end->End, "unpacking ends the data elsewhere than its format's end");
                Require(!end->UnpackedSize || end->UnpackedSizeStated || unpacked.Produced == *end->UnpackedSize,
                        "unpacking gives other than the size counted to find the end");
            } catch (const Enough&) {
            } catch (const EUnpackError&) {
                // zstd's end is read from its block headers, not decoded: its contents may still be corrupt.
                Require(end->Format == Format::Zstd, "a stream whose end was found by decoding could not be unpacked");
            }
        }
    }
    const quarnet::DataEnd data = quarnet::FindDataEnd(payload);
    Require(data.End <= payload.size(), "a data end lies beyond the payload");
    Require((data.Format && !data.Format->EndNotFound && !data.Format->Corrupt) || data.End == quarnet::PaddingEnd(payload),
            "with no format end, the data end is not the padding rule's");
    CheckStreamHeaders(payload);
    if (const std::optional<PayloadCheck> check = CheckPayload(payload)) {
        Require(!check->Text.empty(), "a payload check tells nothing");
        const std::optional<FormatEnd> end = FindFormatEnd(payload);
        Require(end && end->Format == check->Format, "a payload check names another format than the data's end");
        Require(!end->Corrupt || check->How == PayloadCheck::Fails, "a corrupt stream passes its payload check");
    }
}

} // namespace

void CheckFormatEnds(const LoadedImage& image, const ExpectedChain& chain)
{
    const std::span<const std::uint8_t> file(image.FileData(), image.FileSize());
    CheckBytes(file);
    for (const ExpectedVisit& visit : chain.Visits) {
        const std::uint64_t begin = std::uint64_t{visit.Pos} + 64;
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{visit.Pos} + visit.Span, file.size());
        if (end > begin)
            CheckBytes(file.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    }
}
