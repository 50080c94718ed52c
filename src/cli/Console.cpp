#include "Console.h"

#include <string>

void Console::Error(std::string_view message) noexcept
{
    std::string text;
    text.reserve(ProgramName.size() + 2 + message.size());
    text += ProgramName;
    text += ": ";
    text += message;
    ErrorLine(text);
}

void Console::ErrorLine(std::string_view line) noexcept
{
    Out.FlushQuietly();
    std::string text(line);
    text += '\n';
    Err.WriteQuietly(text);
}
