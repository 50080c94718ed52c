/*
 * Walks the headers once, in chain order, and appends a finding to the report for each payload
 * whose format has a check. A payload is the stretch from the end of a block's header to the end
 * of its step, cut to the image. Results are remembered by that stretch, so blocks that share one
 * cost a single check. A limit on distinct payloads and a deadline stop new checks, while results
 * already known are still reported. What the two bounds left out is told in one closing note.
 */
#include "edit/PayloadFindings.h"

#include "content/BlockContent.h"
#include "edit/EditChain.h"
#include "formats/PayloadCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace quarnet {

void AddPayloadFindings(VerifyReport& report, std::span<const std::uint8_t> image, const std::vector<BlockHeader>& headers)
{
    const ContentOptions bound;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::optional<PayloadCheck>> checked;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::size_t unchecked = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const BlockHeader& header = headers[i];
        // The sums are 64-bit, since a position near 0xFFFFFFFF could wrap in 32 bits. A step no
        // longer than the header, 0 included, gives end <= begin and is skipped, so front[0] below
        // exists.
        const std::uint64_t begin = std::min<std::uint64_t>(std::uint64_t{header.Pos} + HeaderSize, image.size());
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{header.Pos} + header.Step(), image.size());
        if (end <= begin)
            continue;
        const std::span<const std::uint8_t> payload = image.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
        // No format's header starts with 16 bytes of 0x00 or 0xFF: erased flash and filler are
        // passed over without a look (the worst chain holds two million such payloads).
        const std::span<const std::uint8_t> front = payload.first(std::min<std::size_t>(payload.size(), 16));
        if ((front[0] == 0x00 || front[0] == 0xFF) &&
            std::all_of(front.begin(), front.end(), [&](std::uint8_t b) { return b == front[0]; }))
            continue;
        // A payload without a check is remembered too, as an empty optional, and counts towards
        // FormatLimit.
        auto known = checked.find({begin, end});
        if (known == checked.end()) {
            const auto now = std::chrono::steady_clock::now();
            // The clock starts at the first payload that needs a check, so filler passed over
            // before it uses none of the time.
            if (!deadline)
                deadline = now + bound.FormatTime;
            if (checked.size() >= bound.FormatLimit || now >= *deadline) {
                // Counts blocks, not stretches: two blocks sharing one unchecked stretch add 2.
                ++unchecked;
                continue;
            }
            known = checked.emplace(std::pair(begin, end), CheckPayload(payload, deadline)).first;
        }
        const std::optional<PayloadCheck>& check = known->second;
        if (!check)
            continue;
        const FindingStatus status = check->How == PayloadCheck::Holds   ? FindingStatus::Holds
                                     : check->How == PayloadCheck::Fails ? FindingStatus::Fails
                                                                          : FindingStatus::Note;
        report.Findings.push_back(
            {status, "payload",
             BlockLabel(static_cast<std::uint32_t>(i + 1), header.Name.View(), header.Pos) + ": " + check->Text,
             static_cast<std::uint32_t>(i + 1), std::nullopt, std::nullopt, check->Format});
    }
    if (unchecked > 0) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound.FormatTime).count();
        report.Findings.push_back(
            {FindingStatus::Note, "payload",
             fmt::format("{} {} not checked: payloads are checked in at most {} distinct payloads for at most {} s",
                         unchecked, unchecked == 1 ? "payload was" : "payloads were", bound.FormatLimit, seconds),
             std::nullopt, std::nullopt, std::nullopt, {}});
    }
}

} // namespace quarnet
