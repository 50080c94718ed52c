#include "CommandLine.h"

#include "ShownText.h"

#include <string_view>

namespace {

struct CommandWord {
    std::string_view Word;
    Command Run;
};

constexpr CommandWord Commands[] = {
    {"info", Command::Info},
    {"extract", Command::Extract},
    {"diff", Command::Diff},
};

std::optional<Command> FindCommand(std::string_view word)
{
    for (const CommandWord& command : Commands) {
        if (command.Word == word)
            return command.Run;
    }
    return std::nullopt;
}

bool IsOption(std::string_view argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

bool IsHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

CommandLine ParseProgramOption(const std::vector<std::string>& arguments)
{
    const std::string_view option = arguments[0];
    CommandLine line;
    if (IsHelp(option))
        line.Run = Command::ProgramHelp;
    else if (option == "--version")
        line.Run = Command::Version;
    else
        throw UsageError("unknown option '" + Shown(option, ShowAs::Path) + "'", std::nullopt);
    if (arguments.size() > 1)
        throw UsageError("'" + std::string(option) + "' takes no operands", std::nullopt);
    return line;
}

// Takes the option at arguments[i] for the command; may consume the argument after it.
void TakeOption(CommandLine& line, const std::vector<std::string>& arguments, std::size_t& i)
{
    const std::string& option = arguments[i];
    const bool json = line.Run == Command::Info || line.Run == Command::Diff;
    const bool extract = line.Run == Command::Extract;
    if (json && option == "--json") {
        line.Json = true;
    } else if (extract && option == "--all") {
        line.All = true;
    } else if (extract && option == "--numbered") {
        line.Numbered = true;
    } else if (extract && option == "-C") {
        if (i + 1 == arguments.size())
            throw UsageError("option '-C' needs a directory", line.Run);
        line.Directory = arguments[++i];
    } else if (extract && option.starts_with("-C")) {
        line.Directory = option.substr(2);
    } else {
        throw UsageError("unknown option '" + Shown(option, ShowAs::Path) + "'", line.Run);
    }
}

void CheckOperands(const CommandLine& line)
{
    const std::size_t count = line.Operands.size();
    switch (line.Run) {
    case Command::Info:
        if (count == 0)
            throw UsageError("missing IMAGE", line.Run);
        if (count > 1)
            throw UsageError("too many operands: info takes one IMAGE", line.Run);
        break;
    case Command::Extract:
        if (count == 0)
            throw UsageError("missing IMAGE", line.Run);
        if (count == 1 && !line.All)
            throw UsageError("name the blocks to extract, or give --all", line.Run);
        if (count > 1 && line.All)
            throw UsageError("give block names or --all, not both", line.Run);
        break;
    case Command::Diff:
        if (count < 2)
            throw UsageError(count == 0 ? "missing images A and B" : "missing image B", line.Run);
        if (count > 2)
            throw UsageError("too many operands: diff takes two images", line.Run);
        break;
    case Command::ProgramHelp:
    case Command::Version:
        break;
    }
}

// --help among a command's options asks for its help, whatever else the line holds.
bool AsksForHelp(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (IsHelp(arguments[i]))
            return true;
    }
    return false;
}

CommandLine ParseCommand(Command command, const std::vector<std::string>& arguments)
{
    CommandLine line;
    line.Run = command;
    if (AsksForHelp(arguments)) {
        line.Help = true;
        return line;
    }
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !IsOption(argument))
            line.Operands.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else
            TakeOption(line, arguments, i);
    }
    CheckOperands(line);
    return line;
}

} // namespace

UsageError::UsageError(const std::string& message, std::optional<Command> command)
    : std::runtime_error(message)
    , command_(command)
{
}

std::string UsageError::HelpHint() const
{
    if (!command_ || *command_ == Command::ProgramHelp || *command_ == Command::Version)
        return "Try 'quarnet-cli --help'.";
    return std::string("Try 'quarnet-cli ") + CommandName(*command_) + " --help'.";
}

const char* CommandName(Command command)
{
    for (const CommandWord& word : Commands) {
        if (word.Run == command)
            return word.Word.data();
    }
    return "";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        throw UsageError("missing command", std::nullopt);
    const std::string& first = arguments[0];
    if (IsOption(first))
        return ParseProgramOption(arguments);
    const std::optional<Command> command = FindCommand(first);
    if (!command)
        throw UsageError("unknown command '" + Shown(first, ShowAs::Path) + "'", std::nullopt);
    return ParseCommand(*command, arguments);
}
