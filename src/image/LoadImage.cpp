#include "LoadImage.h"

#include "FileStream.h"
#include "ImageState.h"

#include <algorithm>
#include <cstring>

namespace {

// Exposes the stream as ImageState.ImageStream for the length of one load.
class LoadInProgress {
public:
    explicit LoadInProgress(FileStream& stream) { ImageState.ImageStream = &stream; }
    ~LoadInProgress() { ImageState.ImageStream = nullptr; }
    LoadInProgress(const LoadInProgress&) = delete;
    LoadInProgress& operator=(const LoadInProgress&) = delete;
};

// Refreshes [begin, end) of the loaded front from the file: what the file holds there,
// zero past its end.
void RefreshRange(FileStream& stream, std::uint32_t begin, std::uint32_t end)
{
    end = std::min(end, ImageLoadSize);
    if (begin >= end)
        return;
    auto* at = ImageState.ImageBuffer.data() + begin;
    const std::size_t got = stream.ReadAt(at, end - begin, begin);
    std::memset(at + got, 0, end - begin - got);
}

std::uint32_t WindowEnd(std::uint32_t start)
{
    return start >= ImageLoadSize ? start : std::min(start + HeaderSize, ImageLoadSize);
}

} // namespace

std::int64_t LoadImage(const std::string& fileName)
{
    FileStream stream = FileStream::OpenRead(fileName);
    LoadInProgress load(stream);
    auto& buffer = ImageState.ImageBuffer;
    const std::size_t got = stream.Read(buffer.data(), ImageLoadSize);
    std::memset(buffer.data() + got, 0, ImageLoadSize - got);
    ImageState.ScanLimit = ImageLoadSize;
    const std::int64_t size = stream.Size();
    stream.Close();
    return size;
}

void ReloadHeaderWindows(const std::string& fileName, std::uint32_t first, std::uint32_t second)
{
    FileStream stream = FileStream::OpenRead(fileName);
    LoadInProgress load(stream);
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
    stream.Close();
}
