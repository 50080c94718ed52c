/*
 * Turns the argument list into a command ready to run or a text to print, and raises UsageError
 * when it can do neither. ParseCommandLine builds a Program, which declares a CLI11 subcommand per
 * command, and then picks the path itself: a first word that names a command sends the rest to
 * that subcommand alone, while a first word that looks like an option goes to the program's own
 * parser. Options write straight into the command object's fields, so the chosen object carries
 * its settings out when the Program is destroyed.
 */
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/HelpFormatter.h"
#include "cli/ShownText.h"
#include "cli/ClosestName.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace quarnet {

#ifndef QUARNET_VERSION
#error "QUARNET_VERSION must name the project version"
#endif

namespace {

constexpr const char* ProgramDescription =
    R"(Reads firmware images (".bin") of Ali3329-series devices: lists their blocks, tells the
device and what each block holds, cuts blocks or their payloads out into files, compares
two images block by block and draws an image as a picture.)";

constexpr const char* ProgramFooter =
    R"(Texts from an image are bytes. Plain output and messages show a byte below 0x20, 0x7F and
0x80 to 0xFF as \xNN and a backslash as \\ (paths keep their characters from U+00A0 on, and
on Windows their backslashes), and a double quote inside a quoted text as \"; JSON output
writes each byte as the character of the same code (Latin-1), so encoding a decoded string
as Latin-1 gives back its bytes.

Exit status: 0 on success, 1 when a file cannot be opened, read or written or a block asked
for was not written, 2 when the command line cannot be understood. diff, as cmp and diff
do: 0 when the images are identical, 1 when they differ, 2 on trouble (a file that cannot
be read, a command line that cannot be understood, --max-hashed refusing).)";

// The program with a subcommand per command. Each command reads its own arguments as an
// app of its own (CLI11 parses a subcommand alone when asked), so that every word after
// the command is its operand or option: a block named "++" or "info" stays a name.
struct Program {
    CLI::App App{"", "quarnet-cli"};
    bool Version = false;
    // The subcommands hold references into these objects, which stay at their heap addresses when
    // a unique_ptr is moved out.
    std::vector<std::unique_ptr<CliCommand>> Commands = MakeCommands();

    Program()
    {
        SetHelp(App, "quarnet-cli COMMAND ...", ProgramDescription, ProgramFooter);
        // Options are "-x" and "--long" everywhere: on Windows "/dir/x.bin" is a path.
        App.allow_windows_style_options(false);
        App.set_help_flag("-h,--help", "show this help; after a command, that command's help");
        App.add_flag("--version", Version, "show the version");
        for (const auto& command : Commands) {
            CLI::App& app = *App.add_subcommand(command->Name());
            app.allow_windows_style_options(false);
            app.group("Commands");
            app.set_help_flag("-h,--help", "show this help");
            command->Declare(app);
            app.get_formatter()->label("Positionals", "Operands");
        }
    }
};

bool IsOption(const std::string& argument)
{
    // A lone "-" is no option, so it ends up reported as an unknown command.
    return argument.size() > 1 && argument[0] == '-';
}

// Parses the arguments into app's options and operands. Returns the help to show when the
// arguments ask for it.
std::optional<std::string> Parse(CLI::App& app, std::vector<std::string> arguments,
                                 const std::optional<std::string>& command)
{
    // CLI11 takes a vector of arguments last first and pops each from the back.
    std::reverse(arguments.begin(), arguments.end());
    try {
        app.parse(arguments);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first, or a request for
        // help would be raised as a usage error.
        return app.help();
    } catch (const CLI::ParseError& error) {
        throw UsageError(Shown(error.what(), ShowAs::Path), command);
    }
    return std::nullopt;
}

CommandLine ParseCommand(Program& program, std::unique_ptr<CliCommand>& command,
                         const std::vector<std::string>& arguments)
{
    const std::string name = command->Name();
    CLI::App& app = *program.App.get_subcommand(name);
    // The command's own name is left out, as the subcommand's parser would take it for an operand.
    // Help returns before Check(), so it works even on a line that Check() would refuse.
    if (std::optional<std::string> help = Parse(app, {arguments.begin() + 1, arguments.end()}, name))
        return {nullptr, std::move(*help)};
    command->Check();
    // The move leaves a null entry in program.Commands, so the caller must return without looking
    // at the list again.
    return {std::move(command), {}};
}

CommandLine ParseProgramOptions(Program& program, const std::vector<std::string>& arguments)
{
    if (std::optional<std::string> help = Parse(program.App, arguments, std::nullopt))
        return {nullptr, std::move(*help)};
    if (!program.Version)
        throw UsageError("missing command", std::nullopt);
    // The parser can accept a command word after --version, so the count is checked here too.
    if (arguments.size() > 1)
        throw UsageError("'--version' takes no operands", std::nullopt);
    // The literals are joined at compile time, so QUARNET_VERSION has to be a string literal.
    return {nullptr, "quarnet-cli " QUARNET_VERSION "\n"};
}

} // namespace

UsageError::UsageError(const std::string& message, std::optional<std::string> command)
    : EPlatformError(message)
    , command_(std::move(command))
{
}

std::string UsageError::HelpHint() const
{
    return command_ ? "Try 'quarnet-cli " + *command_ + " --help'." : "Try 'quarnet-cli --help'.";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        throw UsageError("missing command", std::nullopt);
    Program program;
    const std::string& first = arguments[0];
    for (std::unique_ptr<CliCommand>& command : program.Commands) {
        if (first == command->Name())
            return ParseCommand(program, command, arguments);
    }
    // The match above is exact, so "DIFF" arrives here; ClosestName folds case, finds distance 0
    // and the message suggests 'diff'.
    if (!IsOption(first)) {
        std::vector<std::string> names;
        for (const std::unique_ptr<CliCommand>& command : program.Commands)
            names.emplace_back(command->Name());
        std::string message = "unknown command '" + Shown(first, ShowAs::Path) + "'";
        if (const std::optional<std::string> close = quarnet::ClosestName(first, names))
            message += "; did you mean '" + *close + "'?";
        throw UsageError(message, std::nullopt);
    }
    return ParseProgramOptions(program, arguments);
}

} // namespace quarnet
