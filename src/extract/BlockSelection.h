#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// Which visited blocks extract takes: those named on the command line (whole-name,
// byte-for-byte and case-sensitive), or all of them. Remembers which names it met.
class BlockSelection {
public:
    static BlockSelection Named(const std::vector<std::string>& names);
    static BlockSelection Everything();

    // Whether the block is taken; a taken name counts as met.
    bool Takes(std::string_view name);
    // The names asked for that no visited block had, in byte order.
    std::vector<std::string> Unmet() const;

private:
    bool all_ = false;
    std::set<std::string, std::less<>> wanted_;
    std::set<std::string, std::less<>> met_;
};

} // namespace quarnet
