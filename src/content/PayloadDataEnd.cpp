/*
 * Finds where a payload's data ends, from its whole content in memory, or by trimming padding in
 * the file when it is too large for that.
 */
#include "content/PayloadDataEnd.h"

#include "platform/stream/FileStream.h"
#include "content/PayloadTrim.h"

#include <algorithm>
#include <vector>

namespace quarnet {

DataEnd FindPayloadDataEnd(FileStream& file, const ByteRange& payload, const DecodeDeadline& deadline)
{
    if (payload.Size() > MaxFormatPayloadSize) {
        const ByteRange data = TrimPadding(file, payload);
        DataEnd result;
        result.End = data.Size();
        // Set only when trimming removed something yet left some data.
        result.MayHaveCutData = data.End < payload.End && !data.Empty();
        return result;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(payload.Size()));
    const std::size_t got = bytes.empty() ? 0 : file.ReadAt(bytes.data(), bytes.size(), payload.Begin);
    bytes.resize(got); // the file shrank under us: keep what it still holds
    return FindDataEnd(bytes, deadline);
}

} // namespace quarnet
