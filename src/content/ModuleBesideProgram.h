#pragma once

#include <stdexcept>
#include <string>

// Raised when a module the program loads on demand cannot be found or loaded.
class EModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the module at fromProgram, a path relative to the folder of the running program's
// own file (never the working directory or a search path), and returns its entry point.
// A module stays loaded until the program ends. Raises EModuleError.
void* LoadModuleEntry(const std::string& fromProgram, const char* entryName);
