/*
 * Refuses a name only for the characters it holds, whatever extension is to follow it.
 */
#include "platform/stream/FileNames.h"

namespace quarnet {

std::string_view FileNameRefusal(std::string_view name, std::string_view)
{
    if (HoldsPathCharacter(name))
        return "a name holding \\, / or : cannot be a file name";
    return {};
}

} // namespace quarnet
