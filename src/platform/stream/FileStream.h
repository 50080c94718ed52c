#pragma once

#include "platform/stream/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarnet {

// A file opened for reading inside one operation and closed at its end. Failures raise the
// platform's file errors (PlatformError.h); the destructor closes without raising.
class FileStream {
public:
    // Opens an existing regular file for reading only, non-blocking. Raises EFOpenError,
    // also for a directory ("Is a directory"), another file that is not a regular file
    // ("Not a regular file") or a file of procfs, sysfs and the kernel's other pseudo file
    // systems ("Is a kernel pseudo-file"), which is never opened when it can be told by its
    // name. Files are written through ReplacementFile.
    static FileStream OpenRead(const std::string& fileName);
    // True where a stream open for reading keeps every other opener from writing, renaming
    // or removing its file (Windows' share modes): its name then leads to this file, as it
    // is, until the stream closes. POSIX locks nothing.
    static bool LocksItsFile() noexcept;

    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    ~FileStream();

    // Reads up to count bytes from the current position; fewer only when the file ends.
    // Raises EReadError when the system fails the read.
    std::size_t Read(void* buffer, std::size_t count);
    // As Read, from the given offset, leaving the current position alone.
    std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset);
    void Seek(std::uint64_t position);
    // The file's size in bytes (sizes are never negative; a file system that says so reads 0).
    std::uint64_t Size() const;
    // Closes the file. Raises EWriteError ("Cannot close file ...") when the system reports
    // a failure.
    void Close();

    FileHandle Handle() const { return handle_; }
    const std::string& FileName() const { return fileName_; }

private:
    FileStream(FileHandle handle, std::string fileName);

    FileHandle handle_ = NoFileHandle;
    std::string fileName_;
};

} // namespace quarnet
