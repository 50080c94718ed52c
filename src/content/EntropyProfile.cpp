/*
 * Measures the front of a file window by window, turning each window's byte counts into one
 * entropy value, and picks a window size to suit a picture's width.
 */
#include "content/EntropyProfile.h"

#include "content/ByteHistogram.h"
#include "platform/stream/FileStream.h"

#include <algorithm>

namespace quarnet {

EntropyProfile ProfileEntropy(FileStream& file, std::uint64_t window, std::uint64_t most)
{
    // A window of 0 becomes 1, because an empty buffer would read nothing and end the loop at
    // once.
    EntropyProfile profile{std::max<std::uint64_t>(window, 1), {}, 0};
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(profile.Window, std::max<std::uint64_t>(most, 1))));
    while (profile.Length < most) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), most - profile.Length));
        const std::size_t got = file.ReadAt(piece.data(), wanted, profile.Length);
        if (got == 0)
            break;
        ByteHistogram counts;
        counts.Add(piece.data(), got);
        profile.Values.push_back(counts.Entropy());
        profile.Length += got;
        if (got < wanted)
            break;
    }
    return profile;
}

std::uint64_t ProfileWindowFor(std::uint64_t fileSize, std::uint64_t columns)
{
    constexpr std::uint64_t Smallest = 4096;
    std::uint64_t window = Smallest;
    // 1 MiB over 100 columns gives 256, 128, then 64 whole windows, so the window stops at 16384.
    while (columns > 0 && fileSize / window > columns)
        window *= 2;
    return window;
}

} // namespace quarnet
