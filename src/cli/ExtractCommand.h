#pragma once

struct CommandLine;
struct Console;

// quarnet-cli extract IMAGE (NAME... | --all) [-C DIR]; returns the exit status.
int RunExtract(const CommandLine& line, Console& console);
