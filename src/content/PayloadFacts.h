#pragma once

#include <cstdint>
#include <optional>

// What the bytes of one payload are made of.
struct PayloadFacts {
    std::uint64_t Size = 0;
    double Entropy = 0.0;             // bits per byte
    std::optional<std::uint8_t> Fill; // 0x00 or 0xFF when every byte is that value
    // Whose rule gave DataSize: 0 for the padding rule, else the quarnet::FormatNumber of
    // the format whose end it is (one byte, kept in the padding of this struct).
    std::uint8_t EndFormat = 0;
    bool CutShort = false; // the format states an end beyond the payload
    // Where the data ends: by its format when one is recognised (quarnet::FindFormatEnd),
    // else without the trailing run of 0x00 or 0xFF bytes: only the one value that the
    // payload ends with is taken as padding, so data ending in zeros before 0xFF filler
    // keeps its zeros.
    std::uint64_t DataSize = 0;
};
