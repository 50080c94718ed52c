/*
 * Decides, block by block, what a walk over the image takes, from names and chain numbers fixed
 * when the selection is made. Takes records each match as it goes, so Unmet and UnmetNumbers give
 * their final answer only after the last block has been offered.
 */
#include "extract/BlockSelection.h"

namespace quarnet {

BlockSelection BlockSelection::Named(const std::vector<std::string>& names)
{
    return Chosen(names, {});
}

BlockSelection BlockSelection::Chosen(const std::vector<std::string>& names, const std::vector<std::uint32_t>& numbers)
{
    BlockSelection selection;
    selection.wanted_.insert(names.begin(), names.end());
    selection.wantedNumbers_.insert(numbers.begin(), numbers.end());
    return selection;
}

BlockSelection BlockSelection::Everything()
{
    BlockSelection selection;
    selection.all_ = true;
    return selection;
}

bool BlockSelection::Takes(std::uint32_t chainNumber, std::string_view name)
{
    // Records nothing: with everything taken, both wanted sets are empty, so nothing can be unmet.
    if (all_)
        return true;
    bool taken = false;
    if (wantedNumbers_.contains(chainNumber)) {
        metNumbers_.insert(chainNumber);
        taken = true;
    }
    // Looked up even when the number matched: if 3 and block 3's name were both asked for, both
    // count as met.
    const auto wanted = wanted_.find(name);
    if (wanted != wanted_.end()) {
        met_.insert(*wanted);
        taken = true;
    }
    return taken;
}

std::vector<std::string> BlockSelection::Unmet() const
{
    std::vector<std::string> unmet;
    for (const std::string& name : wanted_) {
        if (!met_.contains(name))
            unmet.push_back(name);
    }
    return unmet;
}

std::vector<std::uint32_t> BlockSelection::UnmetNumbers() const
{
    std::vector<std::uint32_t> unmet;
    for (const std::uint32_t number : wantedNumbers_) {
        if (!metNumbers_.contains(number))
            unmet.push_back(number);
    }
    return unmet;
}

} // namespace quarnet
