#pragma once

#include "image/ImageLayout.h"
#include "image/Text16.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quarnet {

class ImageReloader;
class VisitedPositions;

// An image as a load leaves it: the first ImageLoadSize bytes of a file in a buffer of
// ImageBufferSize bytes, zero past the file's end and in the last 64 KiB, which no load
// fills, so that reading a header just past the walk's bound stays inside the buffer.
//
// A value its user owns: the window holds one, diff two at once. A new image is all zero,
// with a ScanLimit of 0 and no file. Moving is cheap; copying is not offered (2 MiB).
// The readers do no range checking: callers keep pos + 63 inside the buffer.
class Image {
public:
    Image();
    Image(Image&&) noexcept;
    Image& operator=(Image&&) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    // Reads the first ImageLoadSize bytes of the file into the buffer, zeroes the rest of
    // the front when the file is shorter, sets ScanLimit and returns the file's size.
    // Raises EFOpenError or EReadError; a failed open leaves the image as it was.
    std::uint64_t LoadImage(const std::string& fileName);
    // As LoadImage, from bytes already in memory (an image being built, checked before it is
    // written): their first ImageLoadSize bytes; FileName becomes empty.
    void LoadBytes(std::span<const std::uint8_t> bytes);

    // The file of the last load that succeeded; empty before one.
    const std::string& FileName() const { return fileName_; }
    // ImageLoadSize after a load; 0 before one. The walk's bound lies 16 bytes below it.
    std::uint32_t ScanLimit() const { return scanLimit_; }

    bool HasSignature() const;
    std::uint32_t ReadBE32(std::uint32_t pos) const { return BigEndian32(Data() + pos); }
    Text16 ReadText16(std::uint32_t pos) const { return Text16::FromField(Data() + pos); }
    // The header at pos: its sizes and its name.
    BlockHeader ReadHeader(std::uint32_t pos) const;

    // The whole buffer, ImageBufferSize bytes.
    const std::uint8_t* Data() const;
    std::span<const std::uint8_t> Buffer() const { return {Data(), ImageBufferSize}; }
    // For code that puts bytes into the buffer itself (tests, fuzzing): the next load then
    // clears the whole front, since it can no longer know where the front is zero.
    std::span<std::uint8_t> WritableBuffer();

private:
    friend class ImageReloader;
    friend class ChainWalker;
    struct Storage;
    static Storage* AllocateStorage();
    static void FreeStorage(Storage* storage) noexcept;

    std::uint8_t* MutableData();
    VisitedPositions& Visited();
    // Widens the part of the front that may hold non-zero bytes to [0, end).
    void Touch(std::uint32_t end);

    std::unique_ptr<Storage, void (*)(Storage*) noexcept> storage_;
    // The front holds zero from here up to ImageLoadSize. Loads keep it, so that loading a
    // short file zeroes only what earlier loads may have left behind its end rather than
    // the whole front; the buffer comes zero, so a new image's front is zero throughout.
    std::uint32_t frontZeroFrom_ = 0;
    std::uint32_t scanLimit_ = 0;
    std::string fileName_;
};

} // namespace quarnet
