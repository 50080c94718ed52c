#pragma once

#include "image/ExtractBlock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnet {

// What extract writes of each block: the whole block from its header on, as Save Block
// does, or only its payload, the bytes after the 64-byte header, whole or up to where its
// data ends (FindPayloadDataEnd: by its format, else without the trailing run of 0x00 or
// 0xFF padding).
enum class ExtractPart { Block, Payload, TrimmedPayload };

// How many bytes the part holds at most, for a file of fileSize bytes: exact but for the
// trimmed payload, whose padding is only known once read.
std::uint64_t PlannedPartSize(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize, ExtractPart part);

// How the trimmed payload's end was found, for the caller to report.
struct TrimFinding {
    std::string_view Format; // the format whose end it is; empty: the padding rule
    bool CutShort = false;   // the format states an end beyond the payload
    bool MayHaveCutData = false; // the padding rule dropped bytes that may be the data's own
};

// Writes the part of the block at pos to outputFileName with every safety of
// ExtractBlockTo, and returns the number of bytes written; for the trimmed payload, sets
// *trim when given. Raises as ExtractBlockTo does, and whatever beforeWrite raises, which
// leaves no new file.
std::uint32_t ExtractPartTo(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, ExtractPart part,
                            const std::string& outputFileName, const BeforeWrite& beforeWrite = {},
                            TrimFinding* trim = nullptr);

} // namespace quarnet
