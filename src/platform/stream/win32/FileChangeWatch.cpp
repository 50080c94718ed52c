#include "platform/stream/FileChangeWatch.h"

namespace quarnet {

std::atomic<std::uint32_t> FileChangeNotices{0};

// Windows tells of changes in a folder (ReadDirectoryChangesW) only once they are made and
// read back, never before the call that made them returns: the notices cannot be trusted
// as this class promises, so there is no watch, and the lookup walks read the file again
// at every step.
std::unique_ptr<FileChangeWatch> FileChangeWatch::For(const std::string&)
{
    return nullptr;
}

FileChangeWatch::FileChangeWatch(int notify)
    : notify_(notify)
{
}

FileChangeWatch::~FileChangeWatch() = default;

bool FileChangeWatch::Follow(FileHandle)
{
    return false;
}

void FileChangeWatch::Rearm()
{
    seen_ = FileChangeNotices.load(std::memory_order_relaxed);
}

bool FileChangeWatch::ReadNotices()
{
    changed_ = true;
    return true;
}

} // namespace quarnet
