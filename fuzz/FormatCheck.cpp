#include "FormatCheck.h"

#include "Require.h"
#include "formats/FormatEnd.h"
#include "formats/StreamDecoder.h"

#include <algorithm>
#include <span>
#include <vector>

using namespace quarnet;

namespace {

void CheckBytes(std::span<const std::uint8_t> bytes)
{
    // A copy of exactly these bytes: the payload's neighbours in the input are not its own.
    const std::vector<std::uint8_t> own(bytes.begin(), bytes.end());
    const std::span<const std::uint8_t> payload(own);
    if (const auto end = quarnet::FindFormatEnd(payload)) {
        Require(!end->Format.empty(), "a format end has no format name");
        Require(end->End <= payload.size(), "a format end lies beyond the payload");
        Require(!end->Truncated || end->End == payload.size(), "a truncated format does not end at the payload's end");
        Require(!end->Truncated || !end->UnpackedSize, "a truncated stream states the size it unpacks to");
        Require(!end->EndNotFound || (end->End == payload.size() && !end->Truncated && !end->UnpackedSize),
                "a stream whose end was not found tells an end");
        // extract --unpack decodes once and takes the end from that decoding: it must be the
        // end found here. Its output was counted within the bound already.
        if (IsCompressedFormat(end->Format) && !end->Truncated && !end->EndNotFound) {
            // zstd's frames are not decoded to find their end, and may unpack to gigabytes.
            struct Enough {};
            std::uint64_t produced = 0;
            const std::uint64_t most = 64 * payload.size() + (1u << 20);
            try {
                const Unpacked unpacked = Unpack(end->Format, payload, [&](std::span<const std::uint8_t> piece) {
                    produced += piece.size();
                    if (end->Format == "zstd" && produced > most)
                        throw Enough{};
                });
                Require(unpacked.End == end->End, "unpacking ends the data elsewhere than its format's end");
                Require(!end->UnpackedSize || end->UnpackedSizeStated || unpacked.Produced == *end->UnpackedSize,
                        "unpacking gives other than the size counted to find the end");
            } catch (const Enough&) {
            } catch (const EUnpackError&) {
                // zstd's end is read from its block headers, not decoded: its contents may still be corrupt.
                Require(end->Format == "zstd", "a stream whose end was found by decoding could not be unpacked");
            }
        }
    }
    const quarnet::DataEnd data = quarnet::FindDataEnd(payload);
    Require(data.End <= payload.size(), "a data end lies beyond the payload");
    Require((data.Format && !data.Format->EndNotFound) || data.End == quarnet::PaddingEnd(payload),
            "with no format end, the data end is not the padding rule's");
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
