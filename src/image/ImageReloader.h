#pragma once

#include "platform/stream/FileChangeWatch.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileMapping.h"
#include "platform/stream/FileStream.h"

#include "image/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quarnet {

// Reads the image file again at every step of one lookup walk, refreshing only the bytes
// the step reads: the header it visits and the header the walk reads next.
//
// Where the system notes changes to the file and the folders along its name (a local file
// system, no link along the name), the file is mapped and watched: a step copies the bytes
// from the mapping, which shows the file as it is now, and asks the file system again only
// after a change notice. Elsewhere each step asks the file system for the file by name and
// reads it, but where an open stream locks its file (Windows), the name cannot lead
// elsewhere while the walk holds it, and each step only reads. Either way, a file that vanished, was replaced or became unreadable fails or is
// read anew at that step, and a file that was cut short reads as zero past its end.
// Setting up the watch costs about as much as a few hundred plain steps, so a walk takes
// its first steps the plain way and starts watching only when it goes on longer.
class ImageReloader {
public:
    ImageReloader(Image& image, std::string fileName);

    static inline std::uint32_t PlainStepsBeforeWatching = 512;

    // Refreshes [first, first + 64) and [second, second + 64) of the image's front as a
    // whole load would leave them (zero past the file's end) and sets ScanLimit.
    void ReloadHeaderWindows(std::uint32_t first, std::uint32_t second);

private:
    void StartWatching();
    void StopWatching();
    bool Adopt(FileStream fresh);
    void Revalidate();
    FileStream& AskedStream();
    bool RefreshFromMapping(std::uint32_t begin, std::uint32_t end);
    bool RefreshWindowsFromMapping(std::uint32_t first, std::uint32_t second);
    void RefreshRange(FileStream& stream, std::uint32_t begin, std::uint32_t end);

    Image& image_;
    std::string fileName_;
    std::optional<FileStream> stream_;
    FileIdentity identity_;
    std::uint32_t plainSteps_ = 0;
    bool watchTried_ = false;
    std::unique_ptr<FileChangeWatch> watch_;
    std::optional<FileMapping> mapping_;
    std::uint64_t size_ = 0; // of the watched file, as of the last notice
};

} // namespace quarnet
