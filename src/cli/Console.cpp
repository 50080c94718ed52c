/*
 * Keeps messages, results and the progress line from mixing on a terminal, by flushing and erasing
 * before a message is written.
 */
#include "cli/Console.h"

#include "cli/ProgressLine.h"
#include "platform/terminal/Terminal.h"

#include <fmt/format.h>

namespace quarnet {

void Console::Error(std::string_view message) noexcept
{
    ErrorLine(fmt::format("{}: {}", ProgramName, message));
}

void Console::ErrorLine(std::string_view line) noexcept
{
    Out.FlushQuietly();
    if (progress_ != nullptr)
        progress_->Erase();
    Err.WriteQuietly(fmt::format("{}\n", line));
}

void Console::ShowProgress(ProgressLine* progress)
{
    progress_ = progress;
    // The hook keeps the raw pointer, so ShowProgress(nullptr) must come before the progress line
    // is destroyed.
    if (progress != nullptr && IsTerminal(StandardStream::Output))
        Out.SetBeforeWrite([progress] { progress->Erase(); });
    else
        Out.SetBeforeWrite({});
}

} // namespace quarnet
