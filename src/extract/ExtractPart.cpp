#include "extract/ExtractPart.h"

#include "analysis/ByteRange.h"
#include "image/ExtractBlock.h"
#include "platform/stream/FileStream.h"
#include "analysis/PayloadTrim.h"
#include "analysis/PayloadDataEnd.h"

#include <algorithm>

namespace quarnet {

std::uint64_t PlannedPartSize(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize, ExtractPart part)
{
    if (part == ExtractPart::Block)
        return fileSize > pos ? std::min<std::uint64_t>(span, fileSize - pos) : 0;
    return PayloadOf(pos, span, fileSize).Size();
}

std::uint32_t ExtractPartTo(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, ExtractPart part,
                            const std::string& outputFileName, const BeforeWrite& beforeWrite, TrimFinding* trim)
{
    if (part == ExtractPart::Block)
        return ExtractBlockTo(imageFileName, pos, span, outputFileName, beforeWrite);
    FileStream image = FileStream::OpenRead(imageFileName);
    ByteRange payload = PayloadOf(pos, span, image.Size());
    if (part == ExtractPart::TrimmedPayload) {
        const PayloadDataEnd end = FindPayloadDataEnd(image, payload);
        payload = end.Data;
        if (trim != nullptr)
            *trim = {end.Format ? end.Format->Format : std::string_view(), end.Format && end.Format->Truncated,
                     end.MayHaveCutData};
    }
    // A payload is shorter than its block's span, which is 32-bit.
    return ExtractRangeTo(imageFileName, payload.Begin, static_cast<std::uint32_t>(payload.Size()), outputFileName,
                          beforeWrite);
}

} // namespace quarnet
