#pragma once

namespace CLI {
class App;
}

namespace quarnet {

struct Console;

// One command of quarnet-cli, kept in one place: the word that selects it, its help, its
// options and operands (bound to the command's own fields), the checks its declarations
// cannot express, and its work. A new command is a class like this one and a line in
// MakeCommands().
class CliCommand {
public:
    virtual ~CliCommand() = default;

    // The word that selects the command: "info", "extract", "diff", "map", "unpack", ...
    virtual const char* Name() const = 0;
    // Gives the command's subcommand its usage, help, options and operands.
    virtual void Declare(CLI::App& command) = 0;
    // Raises UsageError for a line that the declarations accept but the command cannot run.
    virtual void Check() const {}
    // Does the work and returns the exit status. Platform errors (EPlatformError) pass
    // through to the caller.
    virtual int Run(Console& console) const = 0;
    // The status when an error ends Run(): 1 (ExitFailure), unless the command's statuses
    // say otherwise (diff's 1 means "different").
    virtual int TroubleStatus() const { return 1; }
};

} // namespace quarnet
