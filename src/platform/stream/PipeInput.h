#pragma once

#include "platform/stream/FileHandle.h"

#include <cstddef>
#include <string>

namespace quarnet {

// A stream of bytes read once to its end: standard input ("-"), or a pipe or FIFO by name
// (the shell's <(...), which is /dev/fd/N). Its size is not known before it ends, so its
// reader counts what it reads. Failures raise the platform's file errors.
class PipeInput {
public:
    // Whether the name is "-" or names a pipe or FIFO (not a regular file, a folder or a
    // device), which Open takes and FileStream refuses.
    static bool Names(const std::string& fileName);
    // Opens it for reading, blocking: a FIFO waits for its writer. Raises EFOpenError.
    static PipeInput Open(const std::string& fileName);

    PipeInput(PipeInput&& other) noexcept;
    PipeInput& operator=(PipeInput&&) = delete;
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;
    ~PipeInput();

    // Reads up to count bytes; fewer only when the stream ends. Raises EReadError.
    std::size_t Read(void* buffer, std::size_t count);
    // "standard input" for "-", else the name.
    const std::string& ShownName() const { return name_; }

private:
    PipeInput(FileHandle handle, bool owned, std::string name);

    FileHandle handle_ = NoFileHandle;
    bool owned_ = true; // standard input is not closed
    std::string name_;
};

} // namespace quarnet
