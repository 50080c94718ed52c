#pragma once

#include <cstddef>

namespace quarnet {

// The temporary files that ReplacementFile has begun and not yet renamed or removed, kept
// where a signal handler can reach them, so that a signal ending the program removes them
// first.
//
// The programs call RemoveTemporaryFilesOnSignals() once at start (quarnet-cli's main and
// the window's); a library call never installs handlers. It handles every signal whose
// default action ends the process and whose action is still the default then (one the
// caller ignores, as nohup does SIGHUP, stays ignored): the handler removes the live
// temporary files with unlinkat, restores the default action and raises the signal again,
// so the program ends as it would have. SIGIO is left alone: the lookup walks take it as a
// change notice (FileChangeWatch). SIGKILL and SIGSTOP cannot be caught; after SIGKILL a
// ".quarnet-*.tmp" may remain. Without the handlers installed, the registry is kept all the
// same and costs nothing more.
void RemoveTemporaryFilesOnSignals();

// One temporary file's place in the registry: the folder's descriptor and the file's name,
// entered before the file is created and left once it is renamed or removed, while the
// folder's descriptor is still open. The registry holds a fixed number of places and takes
// no lock, so the handler stays async-signal-safe; when every place is taken (more files
// begun at once than anyone writes), a file goes unregistered and only a signal at that
// moment could leave it.
class TTemporaryFileEntry {
public:
    TTemporaryFileEntry() = default;
    // name: at most NameCapacity - 1 bytes; a longer one is not registered.
    TTemporaryFileEntry(int folder, const char* name) noexcept;
    TTemporaryFileEntry(const TTemporaryFileEntry&) = delete;
    TTemporaryFileEntry& operator=(const TTemporaryFileEntry&) = delete;
    TTemporaryFileEntry(TTemporaryFileEntry&& other) noexcept;
    TTemporaryFileEntry& operator=(TTemporaryFileEntry&& other) noexcept;
    ~TTemporaryFileEntry();

    // Leaves the registry; the file is no longer removed by a signal.
    void Release() noexcept;

    static constexpr int NameCapacity = 48;

private:
    int slot_ = -1;
};

// A batch of new files put in place one by one in a folder that held none of them (unpack's
// block files): a signal that ends the program removes those put in place so far, so no
// part of the batch is left. One batch at a time (a second one goes unregistered); names
// holds the batch's names in the order they are put in place and must outlive the entry,
// and folder is held open until then. On Windows nothing is kept, as for temporary files.
class TNewFileBatchEntry {
public:
    TNewFileBatchEntry(int folder, const char* const* names) noexcept;
    TNewFileBatchEntry(const TNewFileBatchEntry&) = delete;
    TNewFileBatchEntry& operator=(const TNewFileBatchEntry&) = delete;
    ~TNewFileBatchEntry();

    // The first count names are in place now, or about to be.
    void SetPlaced(std::size_t count) noexcept;
    // Leaves the registry: the files stay, whatever comes.
    void Release() noexcept;

private:
    bool registered_ = false;
};

} // namespace quarnet
