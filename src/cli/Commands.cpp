/*
 * Builds the list of commands that the command line parser registers, searches by name and draws
 * its suggestions from.
 */
#include "cli/Commands.h"

#include "cli/DiffCommand.h"
#include "cli/ExtractCommand.h"
#include "cli/InfoCommand.h"
#include "cli/MapCommand.h"
#include "cli/EditCommands.h"

namespace quarnet {

std::vector<std::unique_ptr<CliCommand>> MakeCommands()
{
    // Each push moves a unique_ptr in, where a braced list would have to copy it. Names have to
    // differ, as CLI11 refuses a second subcommand of the same name.
    std::vector<std::unique_ptr<CliCommand>> commands;
    commands.push_back(std::make_unique<InfoCommand>());
    commands.push_back(std::make_unique<ExtractCommand>());
    commands.push_back(std::make_unique<DiffCommand>());
    commands.push_back(std::make_unique<MapCommand>());
    commands.push_back(std::make_unique<UnpackCommand>());
    commands.push_back(std::make_unique<PackCommand>());
    commands.push_back(std::make_unique<ReplaceCommand>());
    commands.push_back(std::make_unique<VerifyCommand>());
    return commands;
}

} // namespace quarnet
