#pragma once

struct CommandLine;
struct Console;

// quarnet-cli diff A B [--json]; returns the exit status.
int RunDiff(const CommandLine& line, Console& console);
