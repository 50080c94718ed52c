#pragma once

#include "image/ByteRange.h"
#include "content/ContentSniffer.h"
#include "content/PayloadFacts.h"
#include "image/WorkProgress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarnet {

class FileStream;

// What one block's payload holds, as a view into a ContentReport.
struct BlockContent {
    const PayloadFacts& Facts;
    // None when the payload was not given to libmagic (see ContentReport::Unsniffed) or
    // libmagic failed on it.
    const ContentType* Type;
    // Where and why the payload's stream is corrupt, when Facts.Corrupt.
    const DataError* Error = nullptr;
};

// The default bounds of ContentOptions, which the help texts quote: how many distinct
// payloads, and how long in all, for libmagic and for the formats each.
inline constexpr std::size_t DefaultPayloadCount = 256;
inline constexpr std::chrono::seconds DefaultPayloadTime{1};

struct ContentOptions {
    // How many distinct payloads libmagic examines at most. libmagic takes one to a few
    // milliseconds per payload, and a hostile chain holds millions of distinct payloads.
    std::size_t SniffLimit = DefaultPayloadCount;
    // How long libmagic may take for all of them, checked before each payload: its rules
    // take up to half a second on a payload of whitespace. With FormatTime it keeps the
    // whole of info --content or map within 2 s on any 2 MiB image.
    std::chrono::steady_clock::duration SniffTime = DefaultPayloadTime;
    // The same two limits for finding where payloads end by their formats, which decodes
    // compressed streams to their end (up to hundreds of milliseconds a megabyte for bzip2).
    // The time also stops a stream being decoded: its format stays known, its end is not
    // (PayloadFacts::Format without EndFormat).
    std::size_t FormatLimit = DefaultPayloadCount;
    std::chrono::steady_clock::duration FormatTime = DefaultPayloadTime;
};

// What the payloads asked for hold, in the same order. Kept as two arrays, the facts as
// they were measured and a pointer to a type shared by every payload of that type, since a
// hostile chain has two million payloads and a handful of types.
struct ContentReport {
    std::vector<PayloadFacts> Facts;
    std::vector<const ContentType*> Types;
    std::vector<std::shared_ptr<const ContentType>> KnownTypes; // what Types point to
    std::size_t Unsniffed = 0; // payloads left without a type by the limits
    bool OutOfTime = false;    // some of them by the time limit
    std::size_t FormatsUnchecked = 0; // payloads whose data size took the padding rule unchecked, by the limits
    // The corrupt payloads' errors, by their place in Facts: only those with Corrupt are here.
    std::unordered_map<std::size_t, DataError> DataErrors;

    std::size_t Size() const { return Facts.size(); }
    const DataError* ErrorOf(std::size_t i) const
    {
        const auto found = DataErrors.find(i);
        return found == DataErrors.end() ? nullptr : &found->second;
    }
    BlockContent Block(std::size_t i) const { return {Facts[i], Types[i], ErrorOf(i)}; }
};

// libmagic sees at most this much of a payload's data: every signature we know of sits
// well inside it, and libmagic's text tests take time in proportion to what they see.
inline constexpr std::size_t SniffPrefixSize = 16 * 1024;

// The type libmagic gives a payload that is all 0x00 or all 0xFF, without asking it:
// libmagic takes a run of 0xFF for ISO-8859 text.
const std::shared_ptr<const ContentType>& FillType();
// The type of an empty payload, as libmagic names it, without asking it: a hostile chain
// can hold millions of empty payloads, each at a position of its own.
const std::shared_ptr<const ContentType>& EmptyType();

// Measures every payload (entropy, fill, data size) in one read of the file, finds where
// each distinct one's data ends by its format (FindPayloadDataEnd: one more read of it), and
// has libmagic type each distinct one, each up to its limits of count and time. libmagic gets
// the payload's data without its trailing padding, as file would be given the block's
// carved contents. Tells progress each stage: measuring, finding the ends, typing.
// Raises EReadError, EMagicDatabaseError.
ContentReport AnalyseContent(FileStream& file, const std::vector<ByteRange>& payloads, const ContentOptions& options = {},
                             WorkProgress& progress = NoProgress());

} // namespace quarnet
