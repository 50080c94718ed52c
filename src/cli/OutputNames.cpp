/*
 * Builds output names and remembers the last chain number written under each, so a caller learns
 * when one block replaces another.
 */
#include "OutputNames.h"

#include <utility>

std::string OutputNames::FileName(std::uint32_t chainNumber, std::string_view name) const
{
    std::string fileName;
    if (numbered_) {
        const std::string number = std::to_string(chainNumber);
        // Number 7 gives "07-", 123 stays "123-".
        fileName = (number.size() < 2 ? "0" : "") + number + "-";
    }
    fileName += name;
    fileName += ".bin";
    return fileName;
}

std::optional<std::uint32_t> OutputNames::Written(const std::string& fileName, std::uint32_t chainNumber)
{
    const auto [entry, added] = writtenFrom_.try_emplace(fileName, chainNumber);
    if (added)
        return std::nullopt;
    // Returns the earlier number and stores the new one.
    return std::exchange(entry->second, chainNumber);
}
