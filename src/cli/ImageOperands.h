#pragma once

#include <string>
#include <vector>

namespace quarnet {

struct Console;

// The image files that IMAGE... operands name, in order, each operand's wildcards expanded
// where the system leaves that to the program (FilesMatching, on Windows). An operand that
// matches no file is told on standard error, naming it as typed, as ls tells it, and makes
// status ExitFailure; the others are still taken.
std::vector<std::string> ImageFilesOf(const std::vector<std::string>& operands, Console& console, int& status);

} // namespace quarnet
