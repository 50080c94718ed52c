#pragma once

#include "platform/stream/FileHandle.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/TemporaryFileSignals.h"

#include <cstdint>
#include <memory>
#include <span>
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
    // With identity, the identity of the file read is put there.
    std::vector<std::uint8_t> ReadFile(const std::string& name, std::uint64_t limit, FileIdentity* identity = nullptr) const;

    // A batch of new files (unpack's), names in the order they will be written: until
    // EndNewFiles, a signal that ends the program removes those written so far.
    void BeginNewFiles(const std::vector<std::string>& names);
    // Writes the file name, new in the folder, through the folder held (ReplacementFile's
    // CommitNew: no sync, never over an existing name; Synced: its Commit, the file and the
    // folder synced). Raises as ReplacementFile does.
    enum class Synced { No, Yes };
    void WriteNewFile(const std::string& name, std::span<const std::uint8_t> bytes, Synced synced = Synced::No);
    // The batch is complete: its files stay.
    void EndNewFiles();
    // After a failure: removes every file WriteNewFile wrote, and the folder when CreateEmpty
    // made it, never anything that was there before.
    void RemoveWritten() noexcept;

private:
    EditFolder(FileHandle handle, std::string path, bool created = false);

    FileHandle handle_ = NoFileHandle;
    std::string path_;
    bool created_ = false;                   // CreateEmpty made it
    std::vector<std::string> written_;       // by WriteNewFile, in order
    std::vector<const char*> batchNames_;    // for the signal handler
    std::unique_ptr<TNewFileBatchEntry> batch_;
    std::string newFilesPath_;               // Windows: the folder's name its new files are made by
};

} // namespace quarnet
