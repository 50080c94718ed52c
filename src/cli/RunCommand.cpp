/*
 * Dispatches a parsed command line: help and version texts go straight to standard output, while
 * info, extract and diff return their own exit status.
 */
#include "RunCommand.h"

#include "CommandLine.h"
#include "Console.h"
#include "DiffCommand.h"
#include "ExtractCommand.h"
#include "HelpText.h"
#include "InfoCommand.h"

int RunCommand(const CommandLine& line, Console& console)
{
    // Tested before the switch, so help given with a command prints that command's help and runs
    // nothing.
    if (line.Help) {
        console.Out.Put(HelpText(line.Run));
        return ExitSuccess;
    }
    switch (line.Run) {
    case Command::ProgramHelp:
        console.Out.Put(HelpText(line.Run));
        return ExitSuccess;
    case Command::Version:
        console.Out.Put(VersionText());
        return ExitSuccess;
    case Command::Info:
        return RunInfo(line, console);
    case Command::Extract:
        return RunExtract(line, console);
    case Command::Diff:
        return RunDiff(line, console);
    }
    return ExitSuccess;
}
