#pragma once

#include "cli/Output.h"

#include <string_view>

namespace quarnet {

inline constexpr std::string_view ProgramName = "quarnet-cli";

// Exit statuses: success, a file that cannot be opened, read or written (or a block asked
// for that was not written), and a command line that cannot be understood.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

class ProgressLine;

// Standard output for results, standard error for problems.
struct Console {
    Output Out{1, "standard output"};
    Output Err{2, "standard error"};

    // Writes "quarnet-cli: <message>" as a line on standard error, after what standard
    // output holds so far, so the two read in order on one terminal. Never raises: a
    // problem that cannot be told is dropped.
    void Error(std::string_view message) noexcept;
    // A line on standard error as it is.
    void ErrorLine(std::string_view line) noexcept;

    // The progress line on standard error's terminal (none: nullptr), erased before a
    // message is written, and before standard output is when that is a terminal too.
    void ShowProgress(ProgressLine* progress);

private:
    ProgressLine* progress_ = nullptr;
};

} // namespace quarnet
