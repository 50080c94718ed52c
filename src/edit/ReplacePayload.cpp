/*
 * Gives the bytes to store in a block: the file encoded again after the old stream, with a report
 * of that, or the file as it is, with a note when its format is not the old payload's.
 */
#include "edit/ReplacePayload.h"

#include "formats/FormatEnd.h"
#include "formats/Recompress.h"
#include "formats/StreamEnds.h"

namespace quarnet {

ReplacedPayload ReplacePayload(std::span<const std::uint8_t> old, std::vector<std::uint8_t> file, bool recompress)
{
    ReplacedPayload result;
    if (recompress) {
        Recompressed done = Recompress(old, file);
        // The report reads the new size before Data is moved out below.
        result.Recompressed = RecompressReport{done.Parameters.Format, done.Parameters.Text(), done.OldSize,
                                               done.Data.size(), done.Reproducible, done.OldDamage,
                                               CompressedFormatOf(file)};
        result.Payload = std::move(done.Data);
        return result;
    }
    const std::optional<FormatEnd> before = FindFormatEnd(old);
    if (before) {
        const std::optional<FormatEnd> after = FindFormatEnd(file);
        // Changed stays empty when the old payload's format is unknown or both formats agree.
        if (!after || after->Format != before->Format)
            result.Changed = FormatChange{before->Format, after ? after->Format : Format::None};
    }
    result.Payload = std::move(file);
    return result;
}

} // namespace quarnet
