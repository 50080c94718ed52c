/*
 * Hashes ranges of an image through a 1 MiB window that outlives each call, so a range that starts
 * inside it reuses bytes already read. Summarise cuts its range at the window's edges, refills
 * when it leaves the window, and hands each piece to Take. Both hashers are members shared by all
 * calls, so each summary must leave them ready for the next.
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
    // Most blocks of a dense chain have no payload: its digest is known once.
    emptyDigest_ = payloadHash_.Finish();
}

bool ExtractReader::FillWindowAt(std::uint64_t at)
{
    if (fileEnd_ && at >= *fileEnd_)
        return false;
    windowStart_ = at;
    windowBytes_ = stream_.ReadAt(window_.data(), window_.size(), at);
    if (windowBytes_ < window_.size())
        fileEnd_ = at + windowBytes_;
    return windowBytes_ > 0;
}

// Takes the extract's next bytes: all go to its digest, those past the header to the
// payload's digest too.
void ExtractReader::Take(ExtractSummary& summary, const std::uint8_t* bytes, std::size_t size)
{
    hash_.Update(bytes, size);
    // The header may be split between pieces: with 40 bytes taken, a piece of 100 gives 24 to the
    // header and 76 to the payload.
    std::size_t inHeader = 0;
    if (summary.Size < ExtractSummary::HeaderSize)
        inHeader = static_cast<std::size_t>(std::min<std::uint64_t>(size, ExtractSummary::HeaderSize - summary.Size));
    payloadHash_.Update(bytes + inHeader, size - inHeader);
    summary.PayloadSize += size - inHeader;
    summary.Size += size;
}

ExtractSummary ExtractReader::Summarise(std::uint32_t pos, std::uint32_t span)
{
    ExtractSummary summary;
    std::uint64_t at = pos;
    // Added in 64 bits, so a large pos plus span cannot wrap.
    const std::uint64_t end = std::uint64_t{pos} + span;
    while (at < end) {
        const bool inWindow = at >= windowStart_ && at < windowStart_ + windowBytes_;
        if (!inWindow && !FillWindowAt(at))
            break;
        const std::uint64_t pieceEnd = std::min(end, windowStart_ + windowBytes_);
        Take(summary, window_.data() + (at - windowStart_), static_cast<std::size_t>(pieceEnd - at));
        at = pieceEnd;
    }
    summary.Digest = hash_.Finish();
    // Without a payload, payloadHash_ has had only empty updates and needs no Finish before the
    // next call.
    summary.PayloadDigest = summary.PayloadSize > 0 ? payloadHash_.Finish() : emptyDigest_;
    return summary;
}
