#pragma once

#include "CliCommand.h"

#include <string>

// quarnet-cli diff A B [--json]: the blocks of two images compared by name.
class DiffCommand : public CliCommand {
public:
    const char* Name() const override { return "diff"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string A;
    std::string B;
    bool Json = false;
};
