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

// Whether a program of that name is found on PATH.
bool ProgramOnPath(const std::string& name);

// Whether the strace program can be run here (it may be installed and still not allowed to trace).
bool HaveStrace();
