#include "ImageReloader.h"

#include "ImageState.h"
#include "LoadInProgress.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Refreshes [begin, end) of the loaded front from the file: what the file holds there,
// zero past its end.
void RefreshRange(FileStream& stream, std::uint32_t begin, std::uint32_t end)
{
    end = std::min(end, ImageLoadSize);
    if (begin >= end)
        return;
    ImageState.FrontZeroFrom = std::max(ImageState.FrontZeroFrom, end);
    auto* at = ImageState.ImageBuffer.data() + begin;
    const std::size_t got = stream.ReadAt(at, end - begin, begin);
    std::memset(at + got, 0, end - begin - got);
}

std::uint32_t WindowEnd(std::uint32_t start)
{
    return start >= ImageLoadSize ? start : std::min(start + HeaderSize, ImageLoadSize);
}

} // namespace

ImageReloader::ImageReloader(std::string fileName)
    : fileName_(std::move(fileName))
{
}

FileStream& ImageReloader::CurrentStream()
{
    const auto now = IdentityOfName(fileName_);
    if (!stream_ || !now || !(*now == identity_)) {
        stream_.reset();
        stream_.emplace(FileStream::OpenRead(fileName_));
        identity_ = IdentityOfHandle(stream_->Handle());
    }
    return *stream_;
}

void ImageReloader::ReloadHeaderWindows(std::uint32_t first, std::uint32_t second)
{
    FileStream& stream = CurrentStream();
    LoadInProgress reload(stream);
    if (second < first)
        std::swap(first, second);
    const std::uint32_t firstEnd = WindowEnd(first);
    if (second <= firstEnd) {
        RefreshRange(stream, first, WindowEnd(second));
    } else {
        RefreshRange(stream, first, firstEnd);
        RefreshRange(stream, second, WindowEnd(second));
    }
    ImageState.ScanLimit = ImageLoadSize;
}
