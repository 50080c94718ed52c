#include "content/BlockContent.h"

#include "content/ContentSniffer.h"
#include "platform/stream/FileStream.h"
#include "content/MeasurePayloads.h"
#include "content/PayloadDataEnd.h"

#include <algorithm>
#include <map>
#include <utility>

namespace quarnet {

namespace {

// What libmagic is given of a payload: the front of its data.
ByteRange SniffedPart(const ByteRange& payload, const PayloadFacts& facts)
{
    return {payload.Begin, payload.Begin + std::min<std::uint64_t>(facts.DataSize, SniffPrefixSize)};
}

// Types payloads through libmagic, once per distinct part, up to the limits of count and
// time; the clock runs from the first payload.
class PayloadSniffer {
public:
    PayloadSniffer(FileStream& file, const ContentOptions& options)
        : file_(file)
        , limit_(options.SniffLimit)
        , time_(options.SniffTime)
    {
    }

    std::shared_ptr<const ContentType> TypeOf(const ByteRange& part)
    {
        const auto known = typed_.find(std::pair(part.Begin, part.End));
        if (known != typed_.end())
            return known->second;
        if (typed_.size() >= limit_ || OutOfTime()) {
            ++unsniffed_;
            return nullptr;
        }
        buffer_.resize(static_cast<std::size_t>(part.Size()));
        const std::size_t got = buffer_.empty() ? 0 : file_.ReadAt(buffer_.data(), buffer_.size(), part.Begin);
        std::shared_ptr<const ContentType> type;
        if (std::optional<ContentType> sniffed = ContentSniffer::Shared().Sniff(buffer_.data(), got))
            type = std::make_shared<const ContentType>(std::move(*sniffed));
        typed_.emplace(std::pair(part.Begin, part.End), type);
        return type;
    }

    std::size_t Unsniffed() const { return unsniffed_; }
    bool TimeRanOut() const { return timeRanOut_; }
    // Every type given so far.
    std::vector<std::shared_ptr<const ContentType>> Types() const
    {
        std::vector<std::shared_ptr<const ContentType>> types;
        for (const auto& [part, type] : typed_) {
            if (type)
                types.push_back(type);
        }
        return types;
    }

private:
    bool OutOfTime()
    {
        const auto now = std::chrono::steady_clock::now();
        if (!start_)
            start_ = now;
        if (now - *start_ >= time_)
            timeRanOut_ = true;
        return timeRanOut_;
    }

    FileStream& file_;
    std::size_t limit_;
    std::chrono::steady_clock::duration time_;
    std::optional<std::chrono::steady_clock::time_point> start_;
    bool timeRanOut_ = false;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::shared_ptr<const ContentType>> typed_;
    std::vector<std::uint8_t> buffer_;
    std::size_t unsniffed_ = 0;
};

// Sets each payload's data size by its format's end, once per distinct payload, up to the
// limits of count and time; the rest keep the padding rule's. Empty payloads and filler
// have no format. Returns how many payloads were left unchecked.
std::size_t FindFormatEnds(FileStream& file, const std::vector<ByteRange>& payloads, std::vector<PayloadFacts>& facts,
                           std::unordered_map<std::size_t, DataError>& errors, const ContentOptions& options,
                           WorkProgress& progress)
{
    progress.Stage("finding where data ends", payloads.size(), WorkUnit::Payloads);
    std::map<std::pair<std::uint64_t, std::uint64_t>, DataEnd> found;
    DecodeDeadline deadline;
    std::size_t unchecked = 0;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        progress.Advance(1);
        PayloadFacts& payload = facts[i];
        // Past MaxFormatPayloadSize no format is looked for and the data size is the padding
        // rule's, which the measure already gave: reading such a payload again, backwards
        // through a sparse file's gigabytes of zeros, found nothing more.
        if (payload.Size == 0 || payload.Fill || payload.Size > MaxFormatPayloadSize)
            continue;
        const auto key = std::pair(payloads[i].Begin, payloads[i].End);
        auto known = found.find(key);
        if (known == found.end()) {
            const auto now = std::chrono::steady_clock::now();
            if (!deadline)
                deadline = now + options.FormatTime;
            if (found.size() >= options.FormatLimit || now >= *deadline) {
                ++unchecked;
                continue;
            }
            // The deadline also stops a decoding under way: one hostile stream could
            // otherwise take many seconds on its own.
            known = found.emplace(key, FindPayloadDataEnd(file, payloads[i], deadline)).first;
        }
        const DataEnd& end = known->second;
        TakeDataEnd(payload, end);
        if (const DataError* corrupt = end.Corrupt())
            errors.emplace(i, *corrupt);
    }
    return unchecked;
}

} // namespace

const std::shared_ptr<const ContentType>& FillType()
{
    static const auto type = std::make_shared<const ContentType>(ContentType{"application/octet-stream", "data"});
    return type;
}

const std::shared_ptr<const ContentType>& EmptyType()
{
    static const auto type = std::make_shared<const ContentType>(ContentType{"application/x-empty", "empty"});
    return type;
}

ContentReport AnalyseContent(FileStream& file, const std::vector<ByteRange>& payloads, const ContentOptions& options,
                             WorkProgress& progress)
{
    ContentReport report;
    report.Facts = MeasurePayloads(file, payloads, progress);
    report.FormatsUnchecked = FindFormatEnds(file, payloads, report.Facts, report.DataErrors, options, progress);
    progress.Stage("typing payloads", payloads.size(), WorkUnit::Payloads);
    report.Types.reserve(payloads.size());
    if (!ContentSniffer::HasTypeDatabase()) {
        report.Types.assign(payloads.size(), nullptr);
        return report;
    }
    PayloadSniffer sniffer(file, options);
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        progress.Advance(1);
        const PayloadFacts& facts = report.Facts[i];
        if (facts.Size == 0)
            report.Types.push_back(EmptyType().get());
        else if (facts.Fill)
            report.Types.push_back(FillType().get());
        else
            report.Types.push_back(sniffer.TypeOf(SniffedPart(payloads[i], facts)).get());
    }
    report.KnownTypes = sniffer.Types();
    report.KnownTypes.push_back(EmptyType());
    report.KnownTypes.push_back(FillType());
    report.Unsniffed = sniffer.Unsniffed();
    report.OutOfTime = sniffer.TimeRanOut();
    return report;
}

} // namespace quarnet
