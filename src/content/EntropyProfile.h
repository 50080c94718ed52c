#pragma once

#include <cstdint>
#include <vector>

class FileStream;

// The entropy of a file along its length: one value (bits per byte) per window of
// `window` bytes from byte 0, the last window holding what is left. Reads the file once.
// Raises EReadError.
struct EntropyProfile {
    std::uint64_t Window = 0;
    std::vector<double> Values;
};

EntropyProfile ProfileEntropy(FileStream& file, std::uint64_t window);

// A window of a few KiB that gives no more values than a picture has columns to show them.
std::uint64_t ProfileWindowFor(std::uint64_t fileSize, std::uint64_t columns);
