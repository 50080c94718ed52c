/*
 * Hashes ranges of an image through one movable window of 1 MiB. Summarise walks a range piece by
 * piece, has FillWindowAt load the window when the position lies outside it, and passes each piece
 * to Take, which feeds two running hashes. The window and the hashes outlive a call, so
 * neighbouring or overlapping blocks reuse loaded bytes, and each call must finish the hashes it
 * fed.
 */
#include "digest/ExtractReader.h"

#include "platform/stream/FileIdentity.h"

#include <algorithm>

namespace quarnet {

namespace {

constexpr std::size_t WindowSize = 1024 * 1024;

} // namespace

ExtractReader::ExtractReader(const std::string& imageFileName, BeforeHash beforeHash)
    : stream_(FileStream::OpenRead(imageFileName))
    , beforeHash_(std::move(beforeHash))
    , window_(WindowSize)
{
    // Most blocks of a dense chain have no payload: its digest is known once.
    emptyDigest_ = payloadHash_.Finish();
}

ExtractReader::ExtractReader(const std::string& imageFileName, const std::string& twinFileName, BeforeHash beforeHash)
    : ExtractReader(imageFileName, std::move(beforeHash))
{
    twinSame_ = true;
    FileStream twin = FileStream::OpenRead(twinFileName);
    // Both names open one file: what is read from one is read from the other.
    if (IdentityOfHandle(twin.Handle()).SameFile(IdentityOfHandle(stream_.Handle())))
        return;
    twin_.emplace(std::move(twin));
    twinWindow_.resize(WindowSize);
}

bool ExtractReader::FillWindowAt(std::uint64_t at)
{
    // Once a short read has shown the end, blocks past it cost no further reads.
    if (fileEnd_ && at >= *fileEnd_)
        return false;
    windowStart_ = at;
    windowBytes_ = stream_.ReadAt(window_.data(), window_.size(), at);
    if (windowBytes_ < window_.size())
        fileEnd_ = at + windowBytes_;
    // The first difference clears twinSame_ for good, and the twin is not read again.
    if (twin_ && twinSame_) {
        const std::size_t twinBytes = twin_->ReadAt(twinWindow_.data(), twinWindow_.size(), at);
        twinSame_ = twinBytes == windowBytes_ &&
                    std::equal(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(windowBytes_),
                               twinWindow_.begin());
    }
    return windowBytes_ > 0;
}

// Takes the extract's next bytes: all go to its digest, those past the header to the
// payload's digest too.
void ExtractReader::Take(ExtractSummary& summary, const std::uint8_t* bytes, std::size_t size)
{
    hash_.Update(bytes, size);
    std::size_t inHeader = 0;
    // Size counts the bytes taken so far, so a header split between pieces works: with 40 taken, a
    // piece of 100 gives 24 to the 64-byte header and 76 to the payload.
    if (summary.Size < HeaderSize)
        inHeader = static_cast<std::size_t>(std::min<std::uint64_t>(size, HeaderSize - summary.Size));
    payloadHash_.Update(bytes + inHeader, size - inHeader);
    summary.PayloadSize += size - inHeader;
    summary.Size += size;
}

ExtractSummary ExtractReader::Summarise(std::uint32_t pos, std::uint32_t span)
{
    ExtractSummary summary;
    std::uint64_t at = pos;
    // Added in 64 bits, as pos + span can pass the 32-bit range.
    const std::uint64_t end = std::uint64_t{pos} + span;
    while (at < end) {
        const bool inWindow = at >= windowStart_ && at < windowStart_ + windowBytes_;
        if (!inWindow && !FillWindowAt(at))
            break;
        const std::uint64_t pieceEnd = std::min(end, windowStart_ + windowBytes_);
        if (beforeHash_)
            beforeHash_(static_cast<std::size_t>(pieceEnd - at));
        Take(summary, window_.data() + (at - windowStart_), static_cast<std::size_t>(pieceEnd - at));
        at = pieceEnd;
    }
    summary.Digest = hash_.Finish();
    // Without a payload no bytes went into payloadHash_, so it is still fresh for the next block
    // and needs no Finish.
    summary.PayloadDigest = summary.PayloadSize > 0 ? payloadHash_.Finish() : emptyDigest_;
    return summary;
}

} // namespace quarnet
