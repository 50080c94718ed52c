/*
 * Sizes and hashes byte ranges through one window that is refilled only when the next byte lies
 * outside it, so ranges in ascending order share reads.
 */
#include "ExtractReader.h"

#include <algorithm>

namespace {

constexpr std::size_t WindowSize = 1024 * 1024;

} // namespace

ExtractReader::ExtractReader(const std::string& imageFileName)
    : stream_(FileStream::OpenRead(imageFileName))
    , window_(WindowSize)
{
}

bool ExtractReader::FillWindowAt(std::uint64_t at)
{
    // Past a known end there is nothing to read, and the window stays usable.
    if (fileEnd_ && at >= *fileEnd_)
        return false;
    windowStart_ = at;
    windowBytes_ = stream_.ReadAt(window_.data(), window_.size(), at);
    if (windowBytes_ < window_.size())
        fileEnd_ = at + windowBytes_;
    return windowBytes_ > 0;
}

ExtractSummary ExtractReader::Summarise(std::uint32_t pos, std::uint32_t span)
{
    ExtractSummary summary;
    std::uint64_t at = pos;
    // The sum is taken in 64 bits: 0xFFFFFFF0 plus 0x20 gives 0x100000010 instead of wrapping to
    // 0x10.
    const std::uint64_t end = std::uint64_t{pos} + span;
    while (at < end) {
        const bool inWindow = at >= windowStart_ && at < windowStart_ + windowBytes_;
        if (!inWindow && !FillWindowAt(at))
            break;
        const std::uint64_t pieceEnd = std::min(end, windowStart_ + windowBytes_);
        const auto size = static_cast<std::size_t>(pieceEnd - at);
        hash_.Update(window_.data() + (at - windowStart_), size);
        summary.Size += size;
        at = pieceEnd;
    }
    summary.Digest = hash_.Finish();
    return summary;
}
