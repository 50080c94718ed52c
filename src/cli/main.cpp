#include "CommandLine.h"
#include "Console.h"
#include "ErrorText.h"
#include "FileSizeLimitSignal.h"
#include "RunCommand.h"

#include <exception>
#include <string>
#include <vector>

// The program's one default handler: a platform error ends the command with its message
// on standard error, a command line that cannot be understood with a hint.
int main(int argc, char* argv[])
{
    IgnoreFileSizeLimitSignal();
    Console console;
    try {
        const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        const int status = RunCommand(line, console);
        console.Out.Flush();
        return status;
    } catch (const UsageError& error) {
        console.Error(error.what());
        console.ErrorLine(error.HelpHint());
        return ExitUsage;
    } catch (const std::exception& error) {
        console.Error(ErrorText(error));
        return ExitFailure;
    }
}
