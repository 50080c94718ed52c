#include "CommandLine.h"
#include "Console.h"
#include "ErrorText.h"
#include "FileSizeLimitSignal.h"

#include <exception>
#include <string>
#include <vector>

namespace {

int Run(const CommandLine& line, Console& console)
{
    if (!line.Command) {
        console.Out.Put(line.Text);
        return ExitSuccess;
    }
    return line.Command->Run(console);
}

} // namespace

// The program's one default handler: a platform error ends the command with its message
// on standard error, a command line that cannot be understood with a hint.
int main(int argc, char* argv[])
{
    IgnoreFileSizeLimitSignal();
    Console console;
    try {
        const int status = Run(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)), console);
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
