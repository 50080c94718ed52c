#include "EntropyProfile.h"

#include "ByteHistogram.h"
#include "FileStream.h"

#include <algorithm>

EntropyProfile ProfileEntropy(FileStream& file, std::uint64_t window)
{
    EntropyProfile profile{std::max<std::uint64_t>(window, 1), {}};
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(profile.Window));
    for (std::uint64_t at = 0;; at += profile.Window) {
        const std::size_t got = file.ReadAt(piece.data(), piece.size(), at);
        if (got == 0)
            break;
        ByteHistogram counts;
        counts.Add(piece.data(), got);
        profile.Values.push_back(counts.Entropy());
        if (got < piece.size())
            break;
    }
    return profile;
}

std::uint64_t ProfileWindowFor(std::uint64_t fileSize, std::uint64_t columns)
{
    constexpr std::uint64_t Smallest = 4096;
    std::uint64_t window = Smallest;
    while (columns > 0 && fileSize / window > columns)
        window *= 2;
    return window;
}
