#pragma once

#include "image/ByteRange.h"
#include "content/PayloadFacts.h"
#include "image/WorkProgress.h"

#include <vector>

namespace quarnet {

class FileStream;

// Measures the payloads of a chain of blocks in one read of the file, up to the furthest
// payload end. The ranges may overlap and nest in any way (a hostile chain can give two
// million payloads that share their ends), and each costs a fixed amount of work on top of
// that read: counts of byte values are kept at the start of each 256-byte cell of the file
// where a payload begins, with the cell's bytes, so a payload's counts are the counts at
// its end less those at its start. Memory grows with the number of such cells (2.3 KiB
// each: at most 18 MiB for starts across the walk's 2 MiB, a few KiB for a real chain) and
// not with the payloads' sizes.
// A payload longer than MaxMeasuredPayloadSize is measured over its first bytes only
// (PayloadFacts::MeasuredInPart). Ranges must lie within the file. Tells progress its payloads measured. Raises EReadError.
std::vector<PayloadFacts> MeasurePayloads(FileStream& file, const std::vector<ByteRange>& payloads,
                                          WorkProgress& progress = NoProgress());

} // namespace quarnet
