#include "platform/stream/FileMapping.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <windows.h>

namespace quarnet {

// A view of a read-only section. Windows refuses to cut a file short while a view of it
// exists, and FileStream shares its files for reading only, so the bytes cannot go away
// under a copy; the part of [0, length) past the file's end is simply not mapped.
FileMapping::FileMapping(FileHandle handle, std::size_t length)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size) || size.QuadPart <= 0)
        return;
    const auto mapped = std::min<std::uint64_t>(length, static_cast<std::uint64_t>(size.QuadPart));
    section_ = ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section_ == nullptr)
        return;
    void* at = ::MapViewOfFile(section_, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(mapped));
    if (at == nullptr) {
        ::CloseHandle(std::exchange(section_, nullptr));
        return;
    }
    bytes_ = static_cast<const std::uint8_t*>(at);
    length_ = static_cast<std::size_t>(mapped);
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr))
    , length_(std::exchange(other.length_, 0))
    , section_(std::exchange(other.section_, nullptr))
{
}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept
{
    if (this != &other) {
        this->~FileMapping();
        bytes_ = std::exchange(other.bytes_, nullptr);
        length_ = std::exchange(other.length_, 0);
        section_ = std::exchange(other.section_, nullptr);
    }
    return *this;
}

FileMapping::~FileMapping()
{
    if (bytes_ != nullptr)
        ::UnmapViewOfFile(bytes_);
    if (section_ != nullptr)
        ::CloseHandle(section_);
    bytes_ = nullptr;
    section_ = nullptr;
}

bool FileMapping::CopyOut(void* destination, std::size_t offset, std::size_t count) const
{
    if (offset > length_ || count > length_ - offset)
        return false; // past the file's end when it was mapped
    std::memcpy(destination, bytes_ + offset, count);
    return true;
}

} // namespace quarnet
