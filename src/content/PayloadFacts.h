#pragma once

#include "formats/FormatEnd.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarnet {

// What the bytes of one payload are made of.
struct PayloadFacts {
    std::uint64_t Size = 0;
    double Entropy = 0.0;             // bits per byte
    std::optional<std::uint8_t> Fill; // 0x00 or 0xFF when every byte is that value
    // Whose rule gave DataSize: None for the padding rule, else the format whose end it is
    // (one byte, kept in the padding of this struct).
    quarnet::Format EndFormat = quarnet::Format::None;
    // The format the payload's first bytes are of, whether or not its end was found: one
    // with EndFormat None for a stream whose end the work bound kept from being found
    // (FormatEnd::EndNotFound).
    quarnet::Format Format = quarnet::Format::None;
    bool CutShort = false; // the format states an end beyond the payload
    // For a compressed payload, the size it unpacks to when known (FormatEnd::UnpackedSize):
    // counted by decoding, or, when UnpackedSizeStated, as the stream's size fields state it.
    bool HasUnpackedSize = false;
    bool UnpackedSizeStated = false;
    // A compressed stream whose header is its format's (Format) and whose library rejected
    // it (FormatEnd::Corrupt): the padding rule gave DataSize, and the report holds where and
    // why (ContentReport::ErrorOf).
    bool Corrupt = false;
    // Where the data ends: by its format when one is recognised (quarnet::FindFormatEnd),
    // else without the trailing run of 0x00 or 0xFF bytes: only the one value that the
    // payload ends with is taken as padding, so data ending in zeros before 0xFF filler
    // keeps its zeros.
    std::uint64_t DataSize = 0;
    std::uint64_t UnpackedSize = 0; // when HasUnpackedSize
    // Only the payload's first MaxMeasuredPayloadSize bytes were read: Entropy, Fill and
    // DataSize are of those; Size is the whole payload's.
    bool MeasuredInPart = false;
};

// The most of one payload that is read to measure it: far more than any real block holds,
// and a bound on what a hostile chain costs (spans of 0xFFFFFFFF over a sparse file of
// 20 GiB would read it to its end). The one read of the file for all payloads so ends at
// most this far past the furthest payload start, inside the examined front.
inline constexpr std::uint64_t MaxMeasuredPayloadSize = 64ULL * 1024 * 1024;

// Records where the payload's data ends (FindPayloadDataEnd) in its facts: the format, the
// data size when a format gave it, and what else that format told. A corrupt stream's
// offset and message are not kept here (ContentReport::ErrorOf holds them).
inline void TakeDataEnd(PayloadFacts& facts, const DataEnd& end)
{
    if (end.Format)
        facts.Format = end.Format->Format;
    facts.Corrupt = end.Corrupt() != nullptr;
    if (end.EndFormat() == Format::None)
        return;
    facts.DataSize = end.End;
    facts.EndFormat = end.EndFormat();
    facts.CutShort = end.CutShort();
    facts.HasUnpackedSize = end.Format->UnpackedSize.has_value();
    facts.UnpackedSize = end.Format->UnpackedSize.value_or(0);
    facts.UnpackedSizeStated = end.Format->UnpackedSizeStated;
}

// How reports show the fill of a payload: "0x00", "0xFF", or empty for a payload that is not
// all one of them.
inline std::string_view FillText(const PayloadFacts& facts)
{
    if (!facts.Fill)
        return {};
    return *facts.Fill == 0x00 ? "0x00" : "0xFF";
}

// Whose rule gave the payload's data size: the name of its format, or "padding".
inline std::string_view EndText(const PayloadFacts& facts)
{
    const std::string_view format = FormatName(facts.EndFormat);
    return format.empty() ? "padding" : format;
}

// A stream of a known format whose end was not found within the work bound: the padding
// rule gave its data size.
inline bool FormatEndNotFound(const PayloadFacts& facts)
{
    return facts.Format != Format::None && facts.EndFormat == Format::None && !facts.Corrupt;
}

} // namespace quarnet
