#pragma once

struct CommandLine;
struct Console;

// Runs what the command line asks for and returns the exit status. Platform errors
// (EPlatformError) pass through to the caller.
int RunCommand(const CommandLine& line, Console& console);
