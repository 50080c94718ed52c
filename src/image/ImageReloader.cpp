#include "image/ImageReloader.h"


#include <algorithm>
#include <cstring>
#include <utility>

namespace quarnet {

namespace {

std::uint32_t WindowEnd(std::uint32_t start)
{
    return start >= ImageLoadSize ? start : std::min(start + HeaderSize, ImageLoadSize);
}

// Calls refresh(begin, end) for the one or two ranges the two header windows cover.
template <typename Refresh>
bool RefreshWindows(std::uint32_t first, std::uint32_t second, Refresh refresh)
{
    if (second < first)
        std::swap(first, second);
    const std::uint32_t firstEnd = WindowEnd(first);
    if (second <= firstEnd)
        return refresh(first, WindowEnd(second));
    return refresh(first, firstEnd) && refresh(second, WindowEnd(second));
}

} // namespace

ImageReloader::ImageReloader(Image& image, std::string fileName)
    : image_(image)
    , fileName_(std::move(fileName))
{
}

// Refreshes [begin, end) of the front from the file: what the file holds there, zero past
// its end.
void ImageReloader::RefreshRange(FileStream& stream, std::uint32_t begin, std::uint32_t end)
{
    end = std::min(end, ImageLoadSize);
    if (begin >= end)
        return;
    image_.Touch(end);
    auto* at = image_.MutableData() + begin;
    const std::size_t got = stream.ReadAt(at, end - begin, begin);
    std::memset(at + got, 0, end - begin - got);
}

void ImageReloader::StartWatching()
{
    watchTried_ = true;
    watch_ = FileChangeWatch::For(fileName_);
    if (!watch_)
        return;
    if (!Adopt(FileStream::OpenRead(fileName_)))
        return StopWatching();
    size_ = static_cast<std::uint64_t>(stream_->Size());
}

// Reads, watches and maps the freshly opened file from now on; false when the system
// refuses to watch or map it.
bool ImageReloader::Adopt(FileStream fresh)
{
    identity_ = IdentityOfHandle(fresh.Handle());
    mapping_.reset();
    stream_ = std::move(fresh);
    if (!watch_->Follow(stream_->Handle()))
        return false;
    mapping_.emplace(stream_->Handle(), ImageLoadSize);
    return mapping_->Valid();
}

void ImageReloader::StopWatching()
{
    watch_.reset();
    mapping_.reset();
}

// After a notice: the name may lead to another file now, or the file may have changed size.
void ImageReloader::Revalidate()
{
    watch_->Rearm();
    const auto now = IdentityOfName(fileName_);
    if ((!now || !(*now == identity_)) && !Adopt(FileStream::OpenRead(fileName_)))
        return StopWatching();
    size_ = static_cast<std::uint64_t>(stream_->Size());
}

// Where the file is not watched, each step asks for it by name: while the name still leads
// to the same file with the same access it stays open, otherwise it is opened again.
FileStream& ImageReloader::AskedStream()
{
    // Where the open stream locks its file, nobody can have put another file at the name
    // or changed this one since: asking again would cost system calls and tell nothing.
    if (stream_ && FileStream::LocksItsFile())
        return *stream_;
    const auto now = IdentityOfName(fileName_);
    if (!stream_ || !now || !(*now == identity_)) {
        stream_.reset();
        stream_.emplace(FileStream::OpenRead(fileName_));
        identity_ = IdentityOfHandle(stream_->Handle());
    }
    return *stream_;
}

// False when the file turned out shorter than last seen, between its notice and the copy.
bool ImageReloader::RefreshFromMapping(std::uint32_t begin, std::uint32_t end)
{
    end = std::min(end, ImageLoadSize);
    if (begin >= end)
        return true;
    image_.Touch(end);
    auto* at = image_.MutableData() + begin;
    const auto held = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(size_, begin, end));
    if (held > begin && !mapping_->CopyOut(at, begin, held - begin))
        return false;
    std::memset(at + (held - begin), 0, end - held);
    return true;
}

bool ImageReloader::RefreshWindowsFromMapping(std::uint32_t first, std::uint32_t second)
{
    return RefreshWindows(first, second, [this](std::uint32_t begin, std::uint32_t end) {
        return RefreshFromMapping(begin, end);
    });
}

void ImageReloader::ReloadHeaderWindows(std::uint32_t first, std::uint32_t second)
{
    if (!watchTried_ && plainSteps_++ >= PlainStepsBeforeWatching)
        StartWatching();
    if (watch_ && watch_->Changed())
        Revalidate();
    if (watch_) {
        if (RefreshWindowsFromMapping(first, second)) {
            image_.scanLimit_ = ImageLoadSize;
            return;
        }
        // Cut short by someone else a moment ago, before its notice came in: read this
        // step, and the rest of the walk, the plain way.
        StopWatching();
    }
    FileStream& stream = AskedStream();
    RefreshWindows(first, second, [this, &stream](std::uint32_t begin, std::uint32_t end) {
        RefreshRange(stream, begin, end);
        return true;
    });
    image_.scanLimit_ = ImageLoadSize;
}

} // namespace quarnet
