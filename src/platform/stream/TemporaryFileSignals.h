#pragma once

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

} // namespace quarnet
