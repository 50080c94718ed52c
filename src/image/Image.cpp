#include "image/Image.h"

#include "platform/stream/FileStream.h"
#include "platform/stream/PrefaultPages.h"
#include "image/VisitedPositions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace quarnet {

// The buffer and the walk's marks, in one allocation that comes zero from the system:
// calloc of this size maps fresh pages instead of clearing them, so an image costs nothing
// until its pages are used.
struct Image::Storage {
    std::uint8_t Buffer[ImageBufferSize];
    VisitedPositions Visited;
};
Image::Storage* Image::AllocateStorage()
{
    void* memory = std::calloc(1, sizeof(Storage));
    if (memory == nullptr)
        throw std::bad_alloc();
    // Default-initialisation leaves calloc's zeros in place.
    static_assert(std::is_trivially_default_constructible_v<Storage>);
    return new (memory) Storage;
}

void Image::FreeStorage(Storage* storage) noexcept
{
    std::free(storage);
}

Image::Image()
    : storage_(AllocateStorage(), FreeStorage)
{
}

Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;
Image::~Image() = default;

const std::uint8_t* Image::Data() const
{
    return storage_->Buffer;
}

std::uint8_t* Image::MutableData()
{
    return storage_->Buffer;
}

VisitedPositions& Image::Visited()
{
    return storage_->Visited;
}

std::span<std::uint8_t> Image::WritableBuffer()
{
    frontZeroFrom_ = ImageLoadSize;
    return {MutableData(), ImageBufferSize};
}

void Image::Touch(std::uint32_t end)
{
    frontZeroFrom_ = std::max(frontZeroFrom_, std::min(end, ImageLoadSize));
}

std::uint64_t Image::LoadImage(const std::string& fileName)
{
    FileStream stream = FileStream::OpenRead(fileName);
    std::uint8_t* buffer = MutableData();
    // Past frontZeroFrom_ the pages may never have been touched; taking them one fault at a
    // time as the read fills them cost more than reading the file itself.
    const auto expected = static_cast<std::uint32_t>(std::min<std::uint64_t>(stream.Size(), ImageLoadSize));
    if (expected > frontZeroFrom_)
        PrefaultPages(buffer + frontZeroFrom_, expected - frontZeroFrom_);
    const std::uint32_t zeroFrom = frontZeroFrom_;
    frontZeroFrom_ = ImageLoadSize; // a read that fails part-way leaves the front unknown
    const auto got = static_cast<std::uint32_t>(stream.Read(buffer, ImageLoadSize));
    std::memset(buffer + got, 0, std::max(zeroFrom, got) - got);
    frontZeroFrom_ = got;
    scanLimit_ = ImageLoadSize;
    const std::uint64_t size = stream.Size();
    stream.Close();
    fileName_ = fileName;
    return size;
}

void Image::LoadBytes(std::span<const std::uint8_t> bytes)
{
    std::uint8_t* buffer = MutableData();
    const auto got = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), ImageLoadSize));
    std::copy_n(bytes.data(), got, buffer);
    std::memset(buffer + got, 0, std::max(frontZeroFrom_, got) - got);
    frontZeroFrom_ = got;
    scanLimit_ = ImageLoadSize;
    fileName_.clear();
}

bool Image::HasSignature() const
{
    return std::equal(ImageSignature.begin(), ImageSignature.end(), Data() + ImageSignatureOffset);
}

BlockHeader Image::ReadHeader(std::uint32_t pos) const
{
    return {pos, ReadBE32(pos + HeaderSpanOffset), ReadBE32(pos + HeaderLengthOffset), ReadText16(pos + HeaderNameOffset)};
}

} // namespace quarnet
