/*
 * Takes each operand literally, giving back that one name without checking that it exists.
 */
#include "platform/stream/FileNamePatterns.h"

namespace quarnet {

bool HoldsWildcard(const std::string&)
{
    return false;
}

std::vector<std::string> FilesMatching(const std::string& operand)
{
    return {operand};
}

} // namespace quarnet
