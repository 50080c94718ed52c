#include "edit/Verify.h"

#include "edit/CheckValue.h"
#include "edit/EditChain.h"
#include "image/DeviceTable.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "image/WalkChain.h"

#include <fmt/format.h>

#include <algorithm>

namespace quarnet {

bool VerifyReport::AllHold() const
{
    return std::none_of(Findings.begin(), Findings.end(),
                        [](const VerifyFinding& finding) { return finding.Status == FindingStatus::Fails; });
}

VerifyReport VerifyImage(const std::string& imageFileName)
{
    const std::vector<std::uint8_t> bytes = ReadWholeFile(imageFileName, MaxEditImageSize);
    VerifyReport report;
    const auto add = [&](bool holds, const char* check, std::string text) {
        report.Findings.push_back({holds ? FindingStatus::Holds : FindingStatus::Fails, check, std::move(text)});
    };
    Image image;
    image.LoadBytes(bytes);
    if (!image.HasSignature()) {
        add(false, "signature", "bytes 32 to 34 do not hold \"SMT\": not a recognised image");
        return report;
    }
    add(true, "signature", "bytes 32 to 34 hold \"SMT\"");

    std::vector<BlockHeader> headers;
    const WalkResult walk = WalkChain(image, Reload::None(), [&](const BlockHeader& header) { headers.push_back(header); });
    const std::uint32_t bound = image.ScanLimit() - 16;
    if (walk.End == WalkEnd::Bound)
        add(true, "bound", fmt::format("the walk ends at 0x{:08X}, at or past the bound 0x{:08X}", walk.EndPos, bound));
    else if (walk.End == WalkEnd::ZeroStep)
        add(false, "bound", fmt::format("the walk ends at 0x{:08X}, a header whose step is 0, before the bound 0x{:08X}", walk.EndPos, bound));
    else
        add(false, "bound", fmt::format("the walk comes back to 0x{:08X} and ends before the bound 0x{:08X}", walk.EndPos, bound));

    const std::uint64_t size = bytes.size();
    const auto outside = std::find_if(headers.begin(), headers.end(), [size](const BlockHeader& header) {
        return std::uint64_t{header.Pos} + std::max<std::uint32_t>(header.Step(), HeaderSize) > size;
    });
    if (outside == headers.end())
        add(true, "inside", fmt::format("all {} blocks lie inside the file of {} bytes", headers.size(), size));
    else
        add(false, "inside", fmt::format("{} runs to 0x{:08X}, past the end of the file at 0x{:08X}",
                                         BlockLabel(static_cast<std::uint32_t>(outside - headers.begin() + 1), outside->Name.View(), outside->Pos),
                                         std::uint64_t{outside->Pos} + std::max<std::uint32_t>(outside->Step(), HeaderSize), size));

    // Adjacency alone: the end and the file's size are told above.
    WalkResult atBound = walk;
    atBound.End = WalkEnd::Bound;
    const std::optional<std::string> broken = ChainBreak(headers, atBound, 0x100000000ULL);
    if (!broken)
        add(true, "adjacent", "the chain is a run of adjacent blocks");
    else
        add(false, "adjacent", *broken);

    const std::optional<DeviceInfo> device =
        headers.size() >= 2 ? IdentifyDevice(headers[1].Name.View()) : std::nullopt;
    if (device)
        add(true, "device", fmt::format("the device is known: {} {}", device->Cpu, device->Type));
    else if (headers.size() < 2)
        add(false, "device", "the device is unknown: there is no second block to name it");
    else
        add(false, "device", fmt::format("the device is unknown: the second block's name \"{}\" is not in the device table",
                                         headers[1].Name.View()));

    std::vector<CheckedBlock> checked;
    for (const BlockHeader& header : headers)
        checked.push_back({header.Pos, header.Step(), header.Length});
    const CheckRecognition check = RecogniseCheckValue(bytes, checked);
    if (!check.Scheme) {
        report.Findings.push_back({FindingStatus::Note, "check-value", "no check value recognised in bytes 12-15"});
        return report;
    }
    add(true, "check-value", "bytes 12-15 hold the " + SchemeText(*check.Scheme));
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const std::uint64_t pos = headers[i].Pos;
        // Bytes 12-15 all zero hold no value; they take no part in recognition either.
        if (check.Matches[i] || check.NotChecked[i] || (pos + 16 <= size && BigEndian32(bytes.data() + pos + 12) == 0))
            continue;
        add(false, "check-value", fmt::format("{}: bytes 12-15 do not hold its check value",
                                              BlockLabel(static_cast<std::uint32_t>(i + 1), headers[i].Name.View(), headers[i].Pos)));
    }
    if (check.NotCheckedCount > 0)
        report.Findings.push_back(
            {FindingStatus::Note, "check-value",
             fmt::format("{} block{} not checked: the stretches the check values cover add up to more than the {} "
                         "bytes checked per image of this size",
                         check.NotCheckedCount, check.NotCheckedCount == 1 ? "" : "s", check.Budget)});
    return report;
}

} // namespace quarnet
