#pragma once

#include "image/ExtractBlock.h"

#include <cstdint>
#include <string>

namespace quarnet {

// What extract writes of each block: the whole block from its header on, as Save Block
// does, or only its payload, the bytes after the 64-byte header, with or without the
// trailing run of 0x00 or 0xFF padding.
enum class ExtractPart { Block, Payload, TrimmedPayload };

// How many bytes the part holds at most, for a file of fileSize bytes: exact but for the
// trimmed payload, whose padding is only known once read.
std::uint64_t PlannedPartSize(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize, ExtractPart part);

// Writes the part of the block at pos to outputFileName with every safety of
// ExtractBlockTo, and returns the number of bytes written. Raises as ExtractBlockTo does, and
// whatever beforeWrite raises, which leaves no new file.
std::uint32_t ExtractPartTo(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, ExtractPart part,
                            const std::string& outputFileName, const BeforeWrite& beforeWrite = {});

} // namespace quarnet
