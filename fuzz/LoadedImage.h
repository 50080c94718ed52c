#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of an image file as a load leaves them in the buffer, worked out apart from the
// model: the file's first ImageLoadSize bytes, and zero everywhere else.
class LoadedImage {
public:
    LoadedImage(const std::uint8_t* data, std::size_t size);

    std::uint8_t At(std::uint64_t pos) const;
    std::uint32_t BE32(std::uint32_t pos) const;
    // Up to 16 bytes from pos, ended by the first zero byte.
    std::string Text(std::uint32_t pos) const;

    const std::uint8_t* FileData() const { return data_; }
    std::size_t FileSize() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t loaded_;
};
