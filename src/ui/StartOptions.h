#pragma once

#include <optional>
#include <string>

namespace quarnet {

// The window program's command line: quarnet [FILE].
struct TStartOptions {
    // The file to open once the window is up, as the file system's bytes.
    std::optional<std::string> FileName;
};

// Reads the command line. --help and --version print their text and end the program with
// status 0; a command line that cannot be understood ends it with status 2 and a hint.
TStartOptions ReadStartOptions(int argc, const char* const* argv);

} // namespace quarnet
