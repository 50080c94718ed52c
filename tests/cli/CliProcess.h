#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a run of quarnet-cli left behind.
struct CliResult {
    int Status = -1; // the exit status; -1 when the program was ended by a signal
    std::string Out;
    std::string Err;
};

// Runs the built quarnet-cli with the arguments in workingDir as a child process and
// captures its standard output and error. With stdoutFile, standard output goes to that
// file instead (for example /dev/full) and Out stays empty.
CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir,
                 const std::optional<std::string>& stdoutFile = std::nullopt);

// Runs quarnet-cli as RunCli does, but started by the wrapper command (such as strace
// injecting a delay), with the program and the arguments after it; meanwhile runs on a
// thread of its own while the child runs and its output is collected.
CliResult RunCliWrapped(const std::vector<std::string>& wrapper, const std::vector<std::string>& arguments,
                        const std::filesystem::path& workingDir, const std::function<void()>& meanwhile);

// Whether the strace program can be run here.
bool HaveStrace();
