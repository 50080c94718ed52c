#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class Command { ProgramHelp, Version, Info, Extract, Diff };

// What the command line asks for.
struct CommandLine {
    Command Run = Command::ProgramHelp;
    // With --help after a command: show that command's help instead of running it.
    bool Help = false;
    bool Json = false;                    // info, diff
    bool All = false;                     // extract
    bool Numbered = false;                // extract: NN-NAME.bin, a file for every block
    std::optional<std::string> Directory; // extract -C DIR
    // IMAGE then NAME... for extract, IMAGE for info, A and B for diff.
    std::vector<std::string> Operands;
};

// A command line that cannot be understood. HelpHint() names the help to read.
class UsageError : public std::runtime_error {
public:
    UsageError(const std::string& message, std::optional<Command> command);
    std::string HelpHint() const;

private:
    std::optional<Command> command_;
};

// The name of a command as typed: "info", "extract", "diff".
const char* CommandName(Command command);

// Reads the arguments after the program name. Options may come before, between or after
// the operands; "--" ends the options, so names that begin with "-" can follow it. A
// command's --help (or -h) before "--" asks for its help, whatever else is given.
// Raises UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
