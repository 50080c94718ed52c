#pragma once

#include "cli/CliCommand.h"

#include <string>
#include <vector>

namespace quarnet {

// quarnet-cli info IMAGE... [--content] [--json | --jsonl] [--headers] [--human] (or IMAGE --names): what opening
// each IMAGE in the window shows, and more. A file that cannot be read is told on standard
// error and the others still reported; the status is 1 then.
class InfoCommand : public CliCommand {
public:
    const char* Name() const override { return "info"; }
    void Declare(CLI::App& command) override;
    void Check() const override;
    int Run(Console& console) const override;

    std::vector<std::string> ImageFiles;
    bool Json = false;
    bool JsonLines = false; // one compact object a line, one line an image
    bool Content = false; // what each block's payload holds
    bool Headers = false; // the plain table shows header bytes 0-3 and 12-15
    bool Names = false;   // only the blocks' names, one a line
    bool Human = false;   // sizes as ls -h writes them
};

} // namespace quarnet
