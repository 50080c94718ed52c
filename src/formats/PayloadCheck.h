#pragma once

#include "formats/FormatEnd.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarnet {

// Whether a payload's bytes hold together by the checks its own format carries:
//   gzip: every member's CRC-32 and ISIZE; xz: the block checks and the index; zstd: the
//   frames decode, with the content checksum when the frame has one; bzip2: the block and
//   stream CRCs; lzma-alone: it decodes to its end marker or its stated size;
//   PNG: every chunk's CRC up to IEND; JPEG: SOI to EOI with every segment in bounds;
//   squashfs: its superblock, and bytes_used within the payload; cramfs: its CRC, when its
//   flag says it has one; JFFS2: every node header's CRC; ELF: its headers and section
//   table within the payload.
struct PayloadCheck {
    enum Verdict { Holds, Fails, NotChecked } How = Holds;
    quarnet::Format Format = quarnet::Format::None;
    // What held, what failed and where ("corrupt at byte 5012: incorrect data check"), or
    // why it was not checked; offsets are within the payload.
    std::string Text;
    std::optional<std::uint64_t> At; // the offset of a failure, when one is known
};

// Checks the payload; nothing when its first bytes are of no format Quarnet knows. The
// compressed streams are decoded within FindFormatEnd's bound (MaxUnpackedPerPackedByte,
// and the deadline): one the bound stops is NotChecked. Reads only `payload`.
std::optional<PayloadCheck> CheckPayload(std::span<const std::uint8_t> payload, const DecodeDeadline& deadline = {});

} // namespace quarnet
