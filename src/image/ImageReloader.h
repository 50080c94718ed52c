#pragma once

#include "FileIdentity.h"
#include "FileStream.h"

#include <cstdint>
#include <optional>
#include <string>

// Reads the image file again at every step of one lookup walk, refreshing only the bytes
// the step reads: the header it visits and the header the walk reads next. Each step asks
// the file system for the file by name; while the name still leads to the same file with
// the same access, the file stays open between steps, otherwise it is opened again, so a
// file that vanished, was replaced or became unreadable fails or is read anew at that step.
class ImageReloader {
public:
    explicit ImageReloader(std::string fileName);

    // Refreshes [first, first + 64) and [second, second + 64) of the loaded front as a
    // whole load would leave them (zero past the file's end) and sets ScanLimit.
    void ReloadHeaderWindows(std::uint32_t first, std::uint32_t second);

private:
    FileStream& CurrentStream();

    std::string fileName_;
    std::optional<FileStream> stream_;
    FileIdentity identity_;
};
