#pragma once

#include "cli/CliCommand.h"
#include "platform/error/PlatformError.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// What the command line asks for: a command to run, or a text to show (a help, the version).
struct CommandLine {
    std::unique_ptr<CliCommand> Command;
    std::string Text;
};

// A command line that cannot be understood. HelpHint() names the help to read: the
// command's when the line named one, else the program's.
class UsageError : public EPlatformError {
public:
    UsageError(const std::string& message, std::optional<std::string> command);
    std::string HelpHint() const;

private:
    std::optional<std::string> command_;
};

// Reads the arguments after the program name. Options may come before, between or after
// the operands; "--" ends the options, so names that begin with "-" can follow it. A
// command's --help (or -h) before "--" asks for its help, whatever else is given.
// Raises UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace quarnet
