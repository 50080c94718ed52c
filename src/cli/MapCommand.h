#pragma once

#include "cli/CliCommand.h"

#include <optional>
#include <string>

namespace quarnet {

// quarnet-cli map IMAGE -o FILE [--title TEXT]: the picture of the image, in PNG, SVG or PDF by FILE's
// extension.
class MapCommand : public CliCommand {
public:
    const char* Name() const override { return "map"; }
    void Declare(CLI::App& command) override;
    void Check() const override;
    int Run(Console& console) const override;

    std::string ImageFile;
    std::string Output;
    std::optional<std::string> Title; // the title in place of the file's name
};

} // namespace quarnet
