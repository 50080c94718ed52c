#include "cli/Console.h"

#include <fmt/format.h>

namespace quarnet {

void Console::Error(std::string_view message) noexcept
{
    ErrorLine(fmt::format("{}: {}", ProgramName, message));
}

void Console::ErrorLine(std::string_view line) noexcept
{
    Out.FlushQuietly();
    Err.WriteQuietly(fmt::format("{}\n", line));
}

} // namespace quarnet
