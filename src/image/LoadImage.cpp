/*
 * Fills the image's front from a file, with FrontZeroFrom carrying from load to load how far old
 * data may reach.
 */
#include "LoadImage.h"

#include "FileStream.h"
#include "ImageState.h"
#include "LoadInProgress.h"

#include <algorithm>
#include <cstring>

std::int64_t LoadImage(const std::string& fileName)
{
    FileStream stream = FileStream::OpenRead(fileName);
    LoadInProgress load(stream);
    auto& buffer = ImageState.ImageBuffer;
    const std::uint32_t zeroFrom = ImageState.FrontZeroFrom;
    ImageState.FrontZeroFrom = ImageLoadSize; // a read that fails part-way leaves the front unknown
    const auto got = static_cast<std::uint32_t>(stream.Read(buffer.data(), ImageLoadSize));
    // After a 5000-byte file, a 3000-byte one clears only bytes 3000 to 4999; a longer file makes
    // the count zero.
    std::memset(buffer.data() + got, 0, std::max(zeroFrom, got) - got);
    ImageState.FrontZeroFrom = got;
    ImageState.ScanLimit = ImageLoadSize;
    const std::int64_t size = stream.Size();
    stream.Close();
    return size;
}
