#pragma once

#include "cli/CliCommand.h"

#include <string>

namespace quarnet {

// quarnet-cli info IMAGE [--content] [--json]: what opening IMAGE in the window shows, and more.
// quarnet-cli info IMAGE [--content] [--json] (or --names): what opening IMAGE in the window shows, and more.
class InfoCommand : public CliCommand {
public:
    const char* Name() const override { return "info"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string ImageFile;
    bool Json = false;
    bool Content = false; // what each block's payload holds
    bool Names = false;   // only the blocks' names, one a line
};

} // namespace quarnet
