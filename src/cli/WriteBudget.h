#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The most bytes one extract writes unless --max-bytes says otherwise: far more than any
// real image's blocks, far less than a hostile chain of overlapping blocks asks for.
inline constexpr std::uint64_t DefaultMaxExtractBytes = std::uint64_t{1} << 30;

// Why extract must not write totalBytes in fileCount files into the working directory:
// more than maxBytes, or more than the folder's file system has free. None when it may.
std::optional<std::string> RefuseToWrite(std::uint64_t totalBytes, std::uint64_t fileCount, std::uint64_t maxBytes);
