#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a run of quarnet-cli left behind.
struct CliResult {
    int Status = -1; // the exit status; -1 when the program was ended by a signal
    int Signal = 0;  // the signal that ended it; 0 when it exited
    std::string Out;
    std::string Err;
};

// Runs the built quarnet-cli with the arguments in workingDir as a child process and
// captures its standard output and error. With stdoutFile, standard output goes to that
// file instead (for example /dev/full) and Out stays empty.
CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir,
                 const std::optional<std::string>& stdoutFile = std::nullopt);

// As RunCli, with the program started by another one: the command line is prefix, then the
// built quarnet-cli and the arguments (for example strace's options, or setpriv's).
// meanwhile, when given, runs on a thread of its own while the child runs and its output is
// collected (to change the folder while strace holds the program at a call).
CliResult RunCliUnder(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDir, const std::function<void()>& meanwhile = {});

// Where a run's standard output and error go: to a terminal of its own, or to pipes.
struct TerminalRun {
    bool OutputOnTerminal = false;
    bool ErrorOnTerminal = false;
    unsigned short Columns = 80;          // the width the terminal tells (0: none)
    std::vector<std::string> Environment; // "NAME=VALUE" added; COLUMNS is never inherited
    std::vector<std::string> Prefix;      // a program to start quarnet-cli under (strace)

    static TerminalRun Output(unsigned short columns = 80)
    {
        TerminalRun run;
        run.OutputOnTerminal = true;
        run.Columns = columns;
        return run;
    }
    static TerminalRun Error(unsigned short columns = 80)
    {
        TerminalRun run;
        run.ErrorOnTerminal = true;
        run.Columns = columns;
        return run;
    }
    TerminalRun& With(std::vector<std::string> environment)
    {
        Environment = std::move(environment);
        return *this;
    }
    TerminalRun& Under(std::vector<std::string> prefix)
    {
        Prefix = std::move(prefix);
        return *this;
    }
};

// What a run on a terminal left: Out and Err hold what went to pipes, Terminal every byte
// that reached the terminal (a pseudo-terminal in raw mode, so "\n" stays "\n").
struct TerminalResult : CliResult {
    std::string Terminal;
};

// Runs the built quarnet-cli as RunCli does, with the streams asked for on a new
// pseudo-terminal of the given width. Returns nullopt when no pseudo-terminal can be had.
std::optional<TerminalResult> RunCliOnTerminal(const std::vector<std::string>& arguments,
                                               const std::filesystem::path& workingDir, const TerminalRun& run);

// Whether a program of that name is found on PATH.
bool ProgramOnPath(const std::string& name);

// Whether the strace program can be run here (it may be installed and still not allowed to trace).
bool HaveStrace();
