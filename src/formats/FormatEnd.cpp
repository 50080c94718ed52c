/*
 * Decides where a payload's data ends, by its format if one is recognised and its end found, else
 * by stripping trailing padding. FindDataEnd asks FindFormatEnd, which tries the finders in turn,
 * and falls back on PaddingEnd.
 */
#include "formats/FormatEnd.h"

#include "formats/HeaderEnds.h"
#include "formats/StreamEnds.h"

#include <algorithm>

namespace quarnet {

std::optional<FormatEnd> FindFormatEnd(std::span<const std::uint8_t> payload, const DecodeDeadline& deadline)
{
    // Formats with a magic number first; lzma-alone, which has none, last.
    using Decoded = std::optional<FormatEnd> (*)(std::span<const std::uint8_t>, const DecodeDeadline&);
    // The first finder to return a value settles the format, even if that value says truncated,
    // corrupt or end not found.
    for (const Decoded finder : {GzipEnd, XzEnd, Bzip2End, ZstdEnd})
        if (auto end = finder(payload, deadline))
            return end;
    using Walked = std::optional<FormatEnd> (*)(std::span<const std::uint8_t>);
    for (const Walked finder : {ElfEnd, SquashfsEnd, CramfsEnd, Jffs2End, JpegEnd, PngEnd})
        if (auto end = finder(payload))
            return end;
    return LzmaAloneEnd(payload, deadline);
}

std::uint64_t PaddingEnd(std::span<const std::uint8_t> payload)
{
    if (payload.empty())
        return 0;
    const std::uint8_t last = payload.back();
    if (last != 0x00 && last != 0xFF)
        return payload.size();
    // Searches backwards for the last byte that differs: 41 00 42 FF FF gives 3, and a payload of
    // padding alone gives 0.
    const auto data = std::find_if(payload.rbegin(), payload.rend(), [&](std::uint8_t byte) { return byte != last; });
    return static_cast<std::uint64_t>(payload.rend() - data);
}

DataEnd FindDataEnd(std::span<const std::uint8_t> payload, const DecodeDeadline& deadline)
{
    DataEnd result;
    result.Format = FindFormatEnd(payload, deadline);
    // A truncated format passes this test, and its End is used.
    if (result.Format && !result.Format->EndNotFound && !result.Format->Corrupt) {
        result.End = result.Format->End;
        return result;
    }
    result.End = PaddingEnd(payload);
    result.MayHaveCutData = result.End > 0 && result.End < payload.size();
    return result;
}

} // namespace quarnet
