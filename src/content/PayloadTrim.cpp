/*
 * Finds where a payload's data stops by reading pieces of up to 64 KiB from its end towards its
 * start. The payload's last byte picks the padding value, and the first byte that differs from it,
 * seen backwards, sets the new end.
 */
#include "content/PayloadTrim.h"

#include "platform/stream/FileStream.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quarnet {

namespace {

constexpr std::size_t PieceSize = 64 * 1024;

} // namespace

ByteRange TrimPadding(FileStream& file, const ByteRange& payload)
{
    const auto fileSize = file.Size();
    std::uint64_t end = std::min(payload.End, fileSize);
    if (end <= payload.Begin)
        return {payload.Begin, payload.Begin};
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(PieceSize, end - payload.Begin)));
    std::optional<std::uint8_t> padding;
    while (end > payload.Begin) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), end - payload.Begin));
        const std::uint64_t from = end - size;
        const std::size_t got = file.ReadAt(piece.data(), size, from);
        if (got < size)
            return {payload.Begin, end}; // the file shrank under us: keep what it still holds
        if (!padding) {
            padding = piece[size - 1];
            if (*padding != 0x00 && *padding != 0xFF)
                return {payload.Begin, end};
        }
        // The piece nearest the start may be shorter than the buffer, so the search skips the
        // stale bytes after its first size bytes.
        const auto data = std::find_if(piece.rbegin() + static_cast<std::ptrdiff_t>(piece.size() - size), piece.rend(),
                                       [&](std::uint8_t byte) { return byte != *padding; });
        // rend() - data counts the bytes up to and including the one found: index 9 in the piece
        // gives from + 10.
        if (data != piece.rend())
            return {payload.Begin, from + static_cast<std::uint64_t>(piece.rend() - data)};
        end = from;
    }
    return {payload.Begin, payload.Begin};
}

} // namespace quarnet
