#include "content/PayloadDataEnd.h"

#include "platform/stream/FileStream.h"
#include "content/PayloadTrim.h"

#include <algorithm>
#include <vector>

namespace quarnet {

PayloadDataEnd FindPayloadDataEnd(FileStream& file, const ByteRange& payload, const DecodeDeadline& deadline)
{
    PayloadDataEnd result;
    if (payload.Size() > MaxFormatPayloadSize) {
        result.Data = TrimPadding(file, payload);
        result.MayHaveCutData = result.Data.End < payload.End && !result.Data.Empty();
        return result;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(payload.Size()));
    const std::size_t got = bytes.empty() ? 0 : file.ReadAt(bytes.data(), bytes.size(), payload.Begin);
    bytes.resize(got); // the file shrank under us: keep what it still holds
    const quarnet::DataEnd end = quarnet::FindDataEnd(bytes, deadline);
    result.Data = {payload.Begin, payload.Begin + end.End};
    result.Format = end.Format;
    result.MayHaveCutData = end.MayHaveCutData;
    return result;
}

} // namespace quarnet
