/*
 * Works out, in one walk over the block chain, which files an extraction is to write and how many
 * bytes and how much disk they take. PlanExtract hands WalkTakenBlocks a callback that, by name,
 * folds blocks leading to one file into one entry and, numbered, only adds to the total. By name
 * the total is summed after the walk, once the last block for each file is known.
 */
#include "extract/ExtractPlan.h"

#include "extract/ExtractBlock.h"
#include "platform/stream/BlockNameFiles.h"
#include "platform/stream/FileStream.h"
#include "image/WalkChain.h"

#include <algorithm>
#include <unordered_map>

namespace quarnet {

std::string BlockFileName(std::uint32_t chainNumber, std::string_view name, bool numbered)
{
    std::string fileName;
    if (numbered) {
        const std::string number = std::to_string(chainNumber);
        // Pads to two digits only: 7 gives "07-", 12 gives "12-" and 123 gives "123-".
        fileName = (number.size() < 2 ? "0" : "") + number + "-";
    }
    return fileName.append(name).append(".bin");
}

void WalkTakenBlocks(Image& image, BlockSelection& selection,
                     const std::function<void(std::uint32_t, const BlockHeader&)>& take,
                     const std::function<void(const BlockHeader&)>& refuse)
{
    std::uint32_t chainNumber = 0;
    WalkChain(image, Reload::EachStepFrom(image.FileName()), [&](const BlockHeader& header) {
        // Counted before the selection is asked, so a block it passes over still uses up its
        // number.
        ++chainNumber;
        if (!selection.Takes(chainNumber, header.Name.View()))
            return;
        if (IsPlainBlockName(header.Name.View()))
            take(chainNumber, header);
        else
            refuse(header);
    });
}

std::uint64_t DiskBytesOf(std::uint64_t size, std::uint64_t blockSize)
{
    if (blockSize == 0)
        return size;
    // Dividing first avoids the overflow that adding blockSize - 1 to size could cause. With
    // blocks of 4096, 5000 bytes give 1 + 1 blocks, so 8192.
    const std::uint64_t blocks = size / blockSize + (size % blockSize != 0 ? 1 : 0);
    return std::max<std::uint64_t>(blocks, 1) * blockSize;
}

ExtractPlan PlanExtract(Image& image, BlockSelection& selection, bool numbered, ExtractPart part,
                        std::uint64_t blockSize)
{
    const auto fileSize = static_cast<std::uint64_t>(FileStream::OpenRead(image.FileName()).Size());
    ExtractPlan plan;
    std::unordered_map<std::string, std::size_t> byName; // into plan.Files
    // Numbered, the writing walk reports refused names itself.
    const auto refuse = [&plan, numbered](const BlockHeader& header) {
        if (!numbered)
            plan.Refused.push_back({header.Pos, header.Name.Str()});
    };
    WalkTakenBlocks(image, selection, [&](std::uint32_t chainNumber, const BlockHeader& header) {
        const std::uint32_t pos = header.Pos;
        const std::uint32_t span = header.Span;
        const std::string_view name = header.Name.View();
        if (numbered) {
            plan.Total.AddFile(PlannedPartSize(pos, span, fileSize, part), blockSize);
            return;
        }
        const auto [at, fresh] = byName.try_emplace(BlockNameKey(name), plan.Files.size());
        if (fresh) {
            plan.Files.push_back({chainNumber, pos, span, header.Length, std::string(name), 0, 0});
            return;
        }
        PlannedFile& file = plan.Files[at->second];
        // Must run before Skipped and ChainNumber change. For blocks 2, 5 and 9 of one name, block
        // 5 sets FirstSkipped to 2, and block 9 leaves it at 2 with Skipped 2 and ChainNumber 9.
        file.FirstSkipped = file.Skipped == 0 ? file.ChainNumber : file.FirstSkipped;
        ++file.Skipped;
        file.ChainNumber = chainNumber;
        file.Name = name; // the file system may take another name for the same file
        file.Pos = pos;
        file.Span = span;
        file.Length = header.Length;
    }, refuse);

    if (!numbered) {
        // An entry keeps the slot of the first block of its name but carries the number of the
        // last, so the walk's order is not yet chain order.
        std::sort(plan.Files.begin(), plan.Files.end(),
                  [](const PlannedFile& a, const PlannedFile& b) { return a.ChainNumber < b.ChainNumber; });
        for (const PlannedFile& file : plan.Files)
            plan.Total.AddFile(PlannedPartSize(file.Pos, file.Span, fileSize, part), blockSize);
    }
    return plan;
}

} // namespace quarnet
