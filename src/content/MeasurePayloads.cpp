#include "MeasurePayloads.h"

#include "ByteHistogram.h"
#include "FileStream.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

constexpr std::uint64_t CheckpointStep = 256;
constexpr std::size_t ReadPieceSize = 256 * 1024;

bool IsPadding(std::uint8_t value)
{
    return value == 0x00 || value == 0xFF;
}

// Reads the file forward once, keeping what the payloads need: the counts of byte values
// from byte 0 up to where it has read, the same counts at every CheckpointStep bytes up to
// the furthest payload start with the bytes themselves there, and where the current run of
// equal bytes began.
class ForwardCounter {
public:
    ForwardCounter(FileStream& file, std::uint64_t frontSize)
        : file_(file)
        , front_(frontSize)
        , piece_(ReadPieceSize)
    {
        checkpoints_.reserve(static_cast<std::size_t>(frontSize / CheckpointStep) + 1);
        checkpoints_.push_back({});
    }

    // Reads on until `at`, which must lie within the file.
    void ReadUpTo(std::uint64_t at)
    {
        while (read_ < at) {
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(at - read_, piece_.size()));
            const std::size_t got = file_.ReadAt(piece_.data(), wanted, read_);
            if (got == 0)
                return; // the file shrank under us: what is missing counts as nothing
            Take(piece_.data(), got);
        }
    }

    std::uint64_t Position() const { return read_; }
    const ByteHistogram& Counts() const { return counts_; }
    // Where the run of equal bytes that ends at Position() began, and its byte.
    std::uint64_t RunBegin() const { return runBegin_; }
    std::uint8_t RunByte() const { return runByte_; }

    // The counts of bytes [0, at), for an `at` in the front that has been read.
    ByteHistogram CountsBefore(std::uint64_t at) const
    {
        const std::size_t index = static_cast<std::size_t>(at / CheckpointStep);
        ByteHistogram counts = checkpoints_[index];
        const std::uint64_t from = index * CheckpointStep;
        counts.Add(front_.data() + from, static_cast<std::size_t>(at - from));
        return counts;
    }

private:
    void Take(const std::uint8_t* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count;) {
            // Up to the next checkpoint or the end of the piece, whichever is nearer.
            std::size_t stretch = count - i;
            if (read_ < front_.size()) {
                const std::uint64_t next = (read_ / CheckpointStep + 1) * CheckpointStep;
                stretch = static_cast<std::size_t>(std::min<std::uint64_t>(stretch, next - read_));
                const auto keep = static_cast<std::size_t>(std::min<std::uint64_t>(stretch, front_.size() - read_));
                std::copy(bytes + i, bytes + i + keep, front_.begin() + static_cast<std::ptrdiff_t>(read_));
            }
            counts_.Add(bytes + i, stretch);
            TrackRun(bytes + i, stretch);
            read_ += stretch;
            i += stretch;
            if (read_ % CheckpointStep == 0 && read_ <= front_.size())
                checkpoints_.push_back(counts_);
        }
    }

    void TrackRun(const std::uint8_t* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (read_ + i == 0 || bytes[i] != runByte_) {
                runByte_ = bytes[i];
                runBegin_ = read_ + i;
            }
        }
    }

    FileStream& file_;
    std::vector<std::uint8_t> front_;
    std::vector<std::uint8_t> piece_;
    std::vector<ByteHistogram> checkpoints_;
    ByteHistogram counts_;
    std::uint64_t read_ = 0;
    std::uint64_t runBegin_ = 0;
    std::uint8_t runByte_ = 0;
};

PayloadFacts FactsOf(const ByteHistogram& counts, std::uint64_t size, std::uint64_t dataSize)
{
    PayloadFacts facts;
    facts.Size = size;
    facts.Entropy = counts.Entropy();
    facts.DataSize = dataSize;
    if (size > 0 && counts.Count(0x00) == size)
        facts.Fill = 0x00;
    else if (size > 0 && counts.Count(0xFF) == size)
        facts.Fill = 0xFF;
    return facts;
}

} // namespace

std::vector<PayloadFacts> MeasurePayloads(FileStream& file, const std::vector<ByteRange>& payloads)
{
    std::vector<PayloadFacts> facts(payloads.size());
    std::vector<std::size_t> byEnd;
    std::uint64_t frontSize = 0;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        if (payloads[i].Empty())
            continue;
        byEnd.push_back(i);
        frontSize = std::max(frontSize, payloads[i].Begin);
    }
    std::sort(byEnd.begin(), byEnd.end(), [&](std::size_t a, std::size_t b) { return payloads[a].End < payloads[b].End; });

    ForwardCounter counter(file, frontSize);
    for (const std::size_t i : byEnd) {
        const ByteRange& range = payloads[i];
        counter.ReadUpTo(range.End);
        // A file that shrank while it was read ends the payload where the bytes stopped.
        const std::uint64_t end = std::min(range.End, counter.Position());
        const std::uint64_t begin = std::min(range.Begin, end);
        ByteHistogram counts = counter.Counts();
        counts -= counter.CountsBefore(begin);
        const bool trailingPadding = end == counter.Position() && end > begin && IsPadding(counter.RunByte());
        const std::uint64_t dataEnd = trailingPadding ? std::max(counter.RunBegin(), begin) : end;
        facts[i] = FactsOf(counts, end - begin, dataEnd - begin);
    }
    return facts;
}
