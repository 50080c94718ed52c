#include "platform/stream/FileNames.h"

namespace quarnet {

std::string_view FileNameRefusal(std::string_view name)
{
    constexpr std::string_view Refused("\\/:\0", 4);
    if (name.find_first_of(Refused) != std::string_view::npos)
        return "a name holding \\, / or : cannot be a file name";
    return {};
}

} // namespace quarnet
