#pragma once

#include "platform/stream/FileHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarnet {

// The folder unpack writes and pack reads, held open so every file is found in the same
// folder, whatever happens to its name meanwhile (on Windows, held open so that it cannot
// be renamed or removed meanwhile: its files are reached by the folder's name).
class EditFolder {
public:
    // Opens an existing folder. Raises EFOpenError.
    static EditFolder Open(const std::string& path);
    // Creates the folder when it is missing; refuses (EEditError) one that exists and is
    // not empty, and anything there that is not a folder (EFCreateError).
    static EditFolder CreateEmpty(const std::string& path);

    EditFolder(EditFolder&& other) noexcept;
    EditFolder& operator=(EditFolder&&) = delete;
    EditFolder(const EditFolder&) = delete;
    EditFolder& operator=(const EditFolder&) = delete;
    ~EditFolder();

    const std::string& Path() const { return path_; }
    // The folder's path and the file name a block's name gives (FileNameOfBlockName), for
    // ReplacementFile and messages.
    std::string PathOf(const std::string& name) const;

    // Reads the file name in the folder as block files are written: a plain name (no "/",
    // not "." or ".."), a regular file reached with no link at its name (a link, FIFO, socket
    // or device is refused, and never opened), of at most limit bytes, told before reading.
    // Raises EFOpenError, EReadError or EEditError.
    std::vector<std::uint8_t> ReadFile(const std::string& name, std::uint64_t limit) const;

private:
    EditFolder(FileHandle handle, std::string path);

    FileHandle handle_ = NoFileHandle;
    std::string path_;
};

} // namespace quarnet
