#pragma once

#include <cstdint>
#include <vector>

namespace quarnet {

class FileStream;

// The entropy of the front of a file along its length: one value (bits per byte) per window
// of `window` bytes from byte 0, the last window holding what is left of the front.
struct EntropyProfile {
    std::uint64_t Window = 0;
    std::vector<double> Values;
    std::uint64_t Length = 0; // the bytes read from byte 0: the front, or the whole of a shorter file
};

// Reads the file once, at most its first `most` bytes. Raises EReadError.
EntropyProfile ProfileEntropy(FileStream& file, std::uint64_t window, std::uint64_t most);

// A window of a few KiB that gives no more values than a picture has columns to show them.
std::uint64_t ProfileWindowFor(std::uint64_t fileSize, std::uint64_t columns);

} // namespace quarnet
