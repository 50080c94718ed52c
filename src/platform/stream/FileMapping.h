#pragma once

#include "platform/stream/FileHandle.h"

#include <cstddef>
#include <cstdint>

namespace quarnet {

// A shared read-only mapping of the first bytes of an open file. It shows the file's bytes
// as they are now, with no system call per read. A page past the file's end faults, so a
// file cut short after it was measured cannot bring the process down: CopyOut notices the
// fault and reports it instead.
class FileMapping {
public:
    // Maps [0, length) of the open file; Valid() is false when the system refuses.
    FileMapping(FileHandle handle, std::size_t length);
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping();

    bool Valid() const { return bytes_ != nullptr; }
    // Copies [offset, offset + count), which must lie inside the mapping. False when the
    // file no longer holds those bytes (it was cut short); the destination is then undefined.
    bool CopyOut(void* destination, std::size_t offset, std::size_t count) const;

private:
    const std::uint8_t* bytes_ = nullptr;
    std::size_t length_ = 0;
    void* section_ = nullptr; // Windows: the file mapping object the view belongs to
};

} // namespace quarnet
