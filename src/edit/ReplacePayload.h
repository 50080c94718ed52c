#pragma once

#include "formats/Format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnet {

// What replace --recompress did: the block's stream encoded anew from the file.
struct RecompressReport {
    quarnet::Format Format = quarnet::Format::None;
    std::string Parameters; // StreamParameters::Text(); image bytes (a gzip name) may be in it
    std::uint64_t OldSize = 0; // the stream that was there
    std::uint64_t NewSize = 0;
    bool Reproducible = false; // see quarnet::Recompressed
    std::string OldDamage;     // see quarnet::Recompressed; empty for a whole stream
    // FILE itself starts with a compressed stream of this format (its header checked
    // strictly): likely the stream as extracted, now encoded twice. None when not.
    quarnet::Format FileFormat = quarnet::Format::None;
};

// replace without --recompress: the block held Before's data and the file is not of it.
struct FormatChange {
    Format Before = Format::None;
    Format After = Format::None; // None: the file is of no format Quarnet knows
};

struct ReplacedPayload {
    std::vector<std::uint8_t> Payload;
    std::optional<RecompressReport> Recompressed;
    std::optional<FormatChange> Changed;
};

// The payload replace puts into the block whose payload is `old`: with recompress, `file`
// taken as decoded content and encoded in the block's current format with the parameters of
// the stream there (quarnet::Recompress; raises its errors); else `file` itself, and when
// the block held data of a known format that `file` is not of, Changed says both.
ReplacedPayload ReplacePayload(std::span<const std::uint8_t> old, std::vector<std::uint8_t> file, bool recompress);

} // namespace quarnet
