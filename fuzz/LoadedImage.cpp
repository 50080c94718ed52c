/*
 * Every read goes through At, which gives 0 past the loaded bytes, so BE32 and Text need no bound
 * checks of their own. The data is borrowed and must outlive the object.
 */
#include "LoadedImage.h"

#include "image/ImageLayout.h"

#include <algorithm>

using namespace quarnet;

LoadedImage::LoadedImage(const std::uint8_t* data, std::size_t size)
    : data_(data)
    , size_(size)
    , loaded_(std::min<std::size_t>(size, ImageLoadSize))
{
}

std::uint8_t LoadedImage::At(std::uint64_t pos) const
{
    return pos < loaded_ ? data_[pos] : 0;
}

std::uint32_t LoadedImage::BE32(std::uint32_t pos) const
{
    std::uint32_t value = 0;
    // The 64-bit index keeps pos 0xFFFFFFFF plus 1 from wrapping round to the file's first byte.
    for (std::uint64_t i = 0; i < 4; ++i)
        value = value << 8 | At(std::uint64_t{pos} + i);
    return value;
}

std::string LoadedImage::Text(std::uint32_t pos) const
{
    std::string text;
    for (std::uint64_t i = 0; i < 16; ++i) {
        const std::uint8_t byte = At(std::uint64_t{pos} + i);
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}
