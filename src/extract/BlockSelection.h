#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// Which visited blocks extract takes: those named on the command line (whole-name,
// byte-for-byte and case-sensitive) and those of the chain numbers asked for (the # of
// info, from 1), or all of them. Remembers which names and numbers it met.
class BlockSelection {
public:
    static BlockSelection Named(const std::vector<std::string>& names);
    static BlockSelection Chosen(const std::vector<std::string>& names, const std::vector<std::uint32_t>& numbers);
    static BlockSelection Everything();

    // Whether the block of that chain number and name is taken; what took it counts as met.
    bool Takes(std::uint32_t chainNumber, std::string_view name);
    // The names asked for that no visited block had, in byte order.
    std::vector<std::string> Unmet() const;
    // The chain numbers asked for that no visited block had, ascending.
    std::vector<std::uint32_t> UnmetNumbers() const;

private:
    bool all_ = false;
    std::set<std::string, std::less<>> wanted_;
    std::set<std::string, std::less<>> met_;
    std::set<std::uint32_t> wantedNumbers_;
    std::set<std::uint32_t> metNumbers_;
};

} // namespace quarnet
