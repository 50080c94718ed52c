#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ErrorText.h"
#include "platform/stream/FileSizeLimitSignal.h"
#include "platform/error/PlatformError.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/StandardOutput.h"
#include "platform/stream/TemporaryFileSignals.h"

#ifdef _WIN32
#include "platform/stream/win32/WideNames.h"
#endif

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
static int RunProgram(const std::vector<std::string>& arguments)
{
    ReserveStandardStreams();
    IgnoreFileSizeLimitSignal();
    RemoveTemporaryFilesOnSignals();
    Console console;
    WarningConsole = &console;
    SetNotOnDiskWarning(WarnNotOnDisk);
    CommandLine line;
    try {
        line = ParseCommandLine(arguments);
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

#ifdef _WIN32
// The wide command line (-municode), turned into UTF-8 once: every name the user gives
// reaches its file, whatever the ANSI code page holds. No wildcard is expanded here.
int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8FromWide(argv[i]));
    return RunProgram(arguments);
}
#else
int main(int argc, char* argv[])
{
    return RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
