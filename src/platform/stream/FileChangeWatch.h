#pragma once

#include "platform/stream/FileHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarnet {

// Counts the change notices the system has sent this process (see FileChangeWatch).
extern std::atomic<std::uint32_t> FileChangeNotices;

// Tells whether the file that a name leads to may have changed: its bytes, size or access,
// or which file the name leads to. The system notes every change to the file and to each
// folder along its name the moment the change is made and signals this thread, so a change
// made by this thread shows before the call that made it returns, and one made elsewhere
// shows within a moment. Between notices the file is as last seen, and asking costs no
// system call. A notice about another name in a folder along the way (a neighbour made or
// removed in /tmp) is read and set aside: it changes nothing this name leads to.
class FileChangeWatch {
public:
    // None when notices cannot be trusted for this name: a link along it, a file system
    // that other machines can change (only local ones are trusted), or no notices at all
    // (Windows, whose change notices tell of a folder only after the fact: always none).
    static std::unique_ptr<FileChangeWatch> For(const std::string& fileName);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // Watches the open file from now on, in place of the file watched before.
    // False when the system refuses; the watch can then no longer be trusted.
    bool Follow(FileHandle handle);
    // True when something may have changed since the last Rearm.
    bool Changed()
    {
        return changed_ || (FileChangeNotices.load(std::memory_order_relaxed) != seen_ && ReadNotices());
    }
    // Forgets the notices so far. Look at the file again after this, not before.
    void Rearm();

private:
    explicit FileChangeWatch(int notify);
    // Reads the notices that came in; true when one of them may touch the name's file.
    bool ReadNotices();

    struct FolderWatch {
        int Watch;
        std::string Next; // the name's next part in this folder; empty: every entry counts
    };

    int notify_ = -1;
    int fileWatch_ = -1;
    std::vector<FolderWatch> folders_;
    std::uint32_t seen_ = 0;
    bool changed_ = false;
};

} // namespace quarnet
