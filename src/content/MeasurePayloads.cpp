#include "content/MeasurePayloads.h"

#include "content/ByteHistogram.h"
#include "platform/stream/FileStream.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace quarnet {

namespace {

constexpr std::uint64_t CheckpointStep = 256;
constexpr std::size_t ReadPieceSize = 256 * 1024;

bool IsPadding(std::uint8_t value)
{
    return value == 0x00 || value == 0xFF;
}

// Reads the file forward once, keeping what the payloads need: the counts of byte values
// from byte 0 up to where it has read, and, for each cell of CheckpointStep bytes where a
// payload begins, the counts at the cell's start and the cell's bytes; also where the
// current run of equal bytes began. A chain of a few blocks keeps a few cells; a hostile
// one keeps at most every cell up to its furthest payload start.
class ForwardCounter {
public:
    // cells: the indices of the cells where payloads begin, ascending, each once.
    ForwardCounter(FileStream& file, std::vector<std::uint64_t> cells)
        : file_(file)
        , cells_(std::move(cells))
        , cellCounts_(cells_.size())
        , cellBytes_(cells_.size() * CheckpointStep)
        , piece_(ReadPieceSize)
    {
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

    // The counts of bytes [0, at), for an `at` up to Position() in one of the cells.
    ByteHistogram CountsBefore(std::uint64_t at) const
    {
        if (at == read_)
            return counts_;
        const std::uint64_t cell = at / CheckpointStep;
        const auto slot = static_cast<std::size_t>(std::lower_bound(cells_.begin(), cells_.end(), cell) - cells_.begin());
        ByteHistogram counts = cellCounts_[slot];
        counts.Add(cellBytes_.data() + slot * CheckpointStep, static_cast<std::size_t>(at - cell * CheckpointStep));
        return counts;
    }

private:
    void Take(const std::uint8_t* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count;) {
            // Up to the next cell's start or end, or the end of the piece, whichever is nearest.
            std::size_t stretch = count - i;
            if (next_ < cells_.size()) {
                const std::uint64_t cellStart = cells_[next_] * CheckpointStep;
                if (read_ < cellStart) {
                    stretch = static_cast<std::size_t>(std::min<std::uint64_t>(stretch, cellStart - read_));
                } else {
                    if (read_ == cellStart)
                        cellCounts_[next_] = counts_;
                    stretch = static_cast<std::size_t>(std::min<std::uint64_t>(stretch, cellStart + CheckpointStep - read_));
                    std::copy_n(bytes + i, stretch, cellBytes_.begin() + static_cast<std::ptrdiff_t>(next_ * CheckpointStep + (read_ - cellStart)));
                    if (read_ + stretch == cellStart + CheckpointStep)
                        ++next_;
                }
            }
            counts_.Add(bytes + i, stretch);
            TrackRun(bytes + i, stretch);
            read_ += stretch;
            i += stretch;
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
    const std::vector<std::uint64_t> cells_;
    std::vector<ByteHistogram> cellCounts_;
    std::vector<std::uint8_t> cellBytes_;
    std::size_t next_ = 0; // the first cell not yet read to its end
    std::vector<std::uint8_t> piece_;
    ByteHistogram counts_;
    std::uint64_t read_ = 0;
    std::uint64_t runBegin_ = 0;
    std::uint8_t runByte_ = 0;
};

PayloadFacts FactsOf(const ByteHistogram& counts, std::uint64_t size, std::uint64_t dataSize)
{
    PayloadFacts facts;
    facts.Size = size;
    facts.DataSize = dataSize;
    if (size > 0 && counts.Count(0x00) == size)
        facts.Fill = 0x00;
    else if (size > 0 && counts.Count(0xFF) == size)
        facts.Fill = 0xFF;
    // One value only has no entropy: the sum over 256 values, two million times over the
    // filler of a hostile chain, is left out.
    facts.Entropy = facts.Fill ? 0.0 : counts.Entropy();
    return facts;
}

} // namespace

std::vector<PayloadFacts> MeasurePayloads(FileStream& file, const std::vector<ByteRange>& payloads, WorkProgress& progress)
{
    std::vector<PayloadFacts> facts(payloads.size());
    std::vector<std::size_t> byEnd;
    std::vector<std::uint64_t> cells;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        if (payloads[i].Empty())
            continue;
        byEnd.push_back(i);
        cells.push_back(payloads[i].Begin / CheckpointStep);
    }
    const auto measuredEnd = [&](std::size_t i) { return std::min(payloads[i].End, payloads[i].Begin + MaxMeasuredPayloadSize); };
    std::sort(byEnd.begin(), byEnd.end(), [&](std::size_t a, std::size_t b) { return measuredEnd(a) < measuredEnd(b); });
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());

    progress.Stage("measuring payloads", payloads.size(), WorkUnit::Payloads);
    progress.Advance(payloads.size() - byEnd.size());
    ForwardCounter counter(file, std::move(cells));
    for (const std::size_t i : byEnd) {
        ByteRange range = payloads[i];
        const bool inPart = range.Size() > MaxMeasuredPayloadSize;
        if (inPart)
            range.End = range.Begin + MaxMeasuredPayloadSize;
        counter.ReadUpTo(range.End);
        // A file that shrank while it was read ends the payload where the bytes stopped.
        const std::uint64_t end = std::min(range.End, counter.Position());
        const std::uint64_t begin = std::min(range.Begin, end);
        // Inside the run of padding that ends where the read is: filler, told without its
        // counts (the two million payloads of the all-0xFF worst case are all such).
        if (end == counter.Position() && end > begin && begin >= counter.RunBegin() && IsPadding(counter.RunByte())) {
            PayloadFacts& fill = facts[i];
            fill.Size = inPart ? payloads[i].Size() : end - begin;
            fill.Fill = counter.RunByte();
            fill.MeasuredInPart = inPart;
            progress.Advance(1);
            continue;
        }
        ByteHistogram counts = counter.Counts();
        counts -= counter.CountsBefore(begin);
        const bool trailingPadding = end == counter.Position() && end > begin && IsPadding(counter.RunByte());
        const std::uint64_t dataEnd = trailingPadding ? std::max(counter.RunBegin(), begin) : end;
        facts[i] = FactsOf(counts, end - begin, dataEnd - begin);
        if (inPart) {
            facts[i].Size = payloads[i].Size();
            facts[i].MeasuredInPart = true;
        }
        progress.Advance(1);
    }
    return facts;
}

} // namespace quarnet
