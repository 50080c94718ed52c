// Windows has no signals to end a program with: Ctrl+C and the console's close reach a
// console program through its control handler, and the system then ends it without
// running destructors. No handler is installed, so such an end may leave a
// ".quarnet-*.tmp" beside a file being written, as SIGKILL may on POSIX; the registry
// keeps nothing.
#include "platform/stream/FileSizeLimitSignal.h"
#include "platform/stream/TemporaryFileSignals.h"

#include <utility>

namespace quarnet {

void RemoveTemporaryFilesOnSignals()
{
}

// No file-size limit sends a signal on Windows: a write past the disk's room fails.
void IgnoreFileSizeLimitSignal()
{
}

TTemporaryFileEntry::TTemporaryFileEntry(int, const char*) noexcept
{
}

TTemporaryFileEntry::TTemporaryFileEntry(TTemporaryFileEntry&& other) noexcept
    : slot_(std::exchange(other.slot_, -1))
{
}

TTemporaryFileEntry& TTemporaryFileEntry::operator=(TTemporaryFileEntry&& other) noexcept
{
    slot_ = std::exchange(other.slot_, -1);
    return *this;
}

TTemporaryFileEntry::~TTemporaryFileEntry() = default;

void TTemporaryFileEntry::Release() noexcept
{
    slot_ = -1;
}

TNewFileBatchEntry::TNewFileBatchEntry(int, const char* const*) noexcept
{
}

TNewFileBatchEntry::~TNewFileBatchEntry() = default;

void TNewFileBatchEntry::SetPlaced(std::size_t) noexcept
{
}

void TNewFileBatchEntry::Release() noexcept
{
    registered_ = false;
}

} // namespace quarnet
