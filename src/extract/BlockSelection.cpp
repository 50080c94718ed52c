#include "extract/BlockSelection.h"

namespace quarnet {

BlockSelection BlockSelection::Named(const std::vector<std::string>& names)
{
    BlockSelection selection;
    selection.wanted_.insert(names.begin(), names.end());
    return selection;
}

BlockSelection BlockSelection::Everything()
{
    BlockSelection selection;
    selection.all_ = true;
    return selection;
}

bool BlockSelection::Takes(std::string_view name)
{
    if (all_)
        return true;
    const auto wanted = wanted_.find(name);
    if (wanted == wanted_.end())
        return false;
    met_.insert(*wanted);
    return true;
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

} // namespace quarnet
