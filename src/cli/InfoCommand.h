#pragma once

struct CommandLine;
struct Console;

// quarnet-cli info IMAGE [--json]; returns the exit status.
int RunInfo(const CommandLine& line, Console& console);
