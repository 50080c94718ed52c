#pragma once

#include <string>
#include <vector>

namespace quarnet {

// Operands that may name several files (info IMAGE..., verify IMAGE...). On POSIX the shell
// expands wildcards before the program starts, so a name is taken as it is. On Windows the
// shell leaves them to the program, which expands them as programs built with Microsoft's
// runtime do: "*" and "?" in the last component, matched by the system (FindFirstFileExW)
// against the long names of the files in that folder (folders are not matched), each
// result the folder part as typed followed by the file's name, sorted by name as the file
// system compares them (case ignored), then by their characters. A name that holds no
// wildcard is taken literally (no Windows file name holds "*" or "?").

// Whether the operand's last component holds a wildcard this system expands.
bool HoldsWildcard(const std::string& operand);

// The file names the operand stands for: itself when it holds no wildcard; else the files
// that match it, none when no file does (or its folder cannot be read).
std::vector<std::string> FilesMatching(const std::string& operand);

} // namespace quarnet
