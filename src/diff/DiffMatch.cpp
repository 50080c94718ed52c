/*
 * Pairs the blocks of two sides by name and occurrence, then counts the outcomes. Each side is
 * first indexed by name; a pass over A pairs or reports its blocks and marks their partners in B,
 * and a pass over B reports the unmarked ones. The digests must be filled in before, because a
 * pair's status comes from its extract summaries.
 */
#include "diff/DiffMatch.h"

#include <unordered_map>

namespace quarnet {

namespace {

using IndicesByName = std::unordered_map<std::string_view, std::vector<std::size_t>>;

// Each list ascends in chain order, so its n-th index is the n-th block of that name. The keys are
// views of the blocks' names, so the blocks must outlive the map.
IndicesByName IndexByName(const std::vector<DiffBlock>& blocks)
{
    IndicesByName byName;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        byName[blocks[i].Name.View()].push_back(i);
    return byName;
}

std::size_t CountOf(const IndicesByName& byName, std::string_view name)
{
    const auto found = byName.find(name);
    return found == byName.end() ? 0 : found->second.size();
}

DiffStatus Compare(const DiffBlock& a, const DiffBlock& b)
{
    // Two blocks not yet hashed both hold empty summaries and would compare as identical.
    return a.Extract == b.Extract ? DiffStatus::Identical : DiffStatus::Different;
}

} // namespace

std::vector<DiffEntry> MatchBlocks(const DiffSide& a, const DiffSide& b)
{
    const IndicesByName aByName = IndexByName(a.Blocks);
    const IndicesByName bByName = IndexByName(b.Blocks);
    const auto repeats = [&](std::string_view name) {
        return CountOf(aByName, name) > 1 || CountOf(bByName, name) > 1;
    };

    std::vector<DiffEntry> entries;
    std::vector<bool> pairedInB(b.Blocks.size(), false);
    std::unordered_map<std::string_view, std::size_t> seenInA;
    for (const DiffBlock& block : a.Blocks) {
        const std::string_view name = block.Name.View();
        // A name not seen before starts at 0, so n counts from 0 and the reported occurrence is n
        // + 1.
        const std::size_t n = seenInA[name]++;
        DiffEntry entry{DiffStatus::OnlyA, n + 1, repeats(name), &block, nullptr};
        const auto inB = bByName.find(name);
        // With x twice in A and three times in B, n is 0 and then 1 here, and B's third x is left
        // for the second pass as occurrence 3.
        if (inB != bByName.end() && n < inB->second.size()) {
            const std::size_t j = inB->second[n];
            pairedInB[j] = true;
            entry.B = &b.Blocks[j];
            entry.Status = Compare(block, *entry.B);
        }
        entries.push_back(entry);
    }
    std::unordered_map<std::string_view, std::size_t> seenInB;
    for (std::size_t j = 0; j < b.Blocks.size(); ++j) {
        const std::string_view name = b.Blocks[j].Name.View();
        const std::size_t n = seenInB[name]++;
        if (!pairedInB[j])
            entries.push_back({DiffStatus::OnlyB, n + 1, repeats(name), nullptr, &b.Blocks[j]});
    }
    return entries;
}

DiffSummary Summarise(const std::vector<DiffEntry>& entries)
{
    DiffSummary summary;
    for (const DiffEntry& entry : entries) {
        switch (entry.Status) {
        case DiffStatus::Identical:
            ++summary.Identical;
            break;
        case DiffStatus::Different:
            ++summary.Different;
            break;
        case DiffStatus::OnlyA:
            ++summary.OnlyA;
            break;
        case DiffStatus::OnlyB:
            ++summary.OnlyB;
            break;
        }
    }
    return summary;
}

std::string_view DiffStatusName(DiffStatus status)
{
    switch (status) {
    case DiffStatus::Identical:
        return "identical";
    case DiffStatus::Different:
        return "different";
    case DiffStatus::OnlyA:
        return "only-a";
    case DiffStatus::OnlyB:
        return "only-b";
    }
    return "";
}

} // namespace quarnet
