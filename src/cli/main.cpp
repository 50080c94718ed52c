#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ErrorText.h"
#include "platform/stream/FileSizeLimitSignal.h"
#include "platform/stream/PlatformError.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/StandardOutput.h"
#include "platform/stream/TemporaryFileSignals.h"

#include <exception>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

Console* WarningConsole = nullptr;

// A file in place that may not be on disk yet is written all the same: a line on standard
// error, and the status stays.
void WarnNotOnDisk(const FileErrorText& warning)
{
    if (WarningConsole != nullptr)
        WarningConsole->Error("warning: " + ErrorText(EPlatformError(warning)));
}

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
    ReserveStandardStreams();
    IgnoreFileSizeLimitSignal();
    RemoveTemporaryFilesOnSignals();
    Console console;
    WarningConsole = &console;
    SetNotOnDiskWarning(WarnNotOnDisk);
    CommandLine line;
    try {
        line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        const int status = Run(line, console);
        console.Out.Flush();
        return status;
    } catch (const UsageError& error) {
        console.Error(error.what());
        console.ErrorLine(error.HelpHint());
        return ExitUsage;
    } catch (const std::exception& error) {
        console.Error(ErrorText(error));
        return line.Command ? line.Command->TroubleStatus() : ExitFailure;
    }
}
