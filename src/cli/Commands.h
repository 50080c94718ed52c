#pragma once

#include "cli/CliCommand.h"

#include <memory>
#include <vector>

namespace quarnet {

// Every command of quarnet-cli, in the order --help lists them.
std::vector<std::unique_ptr<CliCommand>> MakeCommands();

} // namespace quarnet
