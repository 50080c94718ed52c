#pragma once

#include <filesystem>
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
