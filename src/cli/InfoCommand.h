#pragma once

#include "cli/CliCommand.h"

#include <string>

namespace quarnet {

// quarnet-cli info IMAGE [--headers] [--content] [--json] (or --names): what opening IMAGE in the
// window shows, and more.
class InfoCommand : public CliCommand {
public:
    const char* Name() const override { return "info"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string ImageFile;
    bool Json = false;
    bool Content = false; // what each block's payload holds
    bool Headers = false; // the plain table shows header bytes 0-3 and 12-15
    bool Names = false;   // only the blocks' names, one a line
};

} // namespace quarnet
