#pragma once

#include "CommandLine.h"

#include <string_view>

// The help shown by --help: for the program, or for one command.
std::string_view HelpText(Command command);

// "quarnet-cli <project version>"
std::string_view VersionText();
