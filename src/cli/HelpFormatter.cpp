/*
 * Lays out CLI11 help around usage lines written by hand. SetHelp gives an app a formatter holding
 * those lines, and make_help joins them with the sections CLI11 builds. To list a command,
 * make_subcommand asks that command's own formatter for its first usage line.
 */
#include "cli/HelpFormatter.h"

#include <memory>
#include <string_view>
#include <utility>

namespace quarnet {

namespace {

constexpr std::size_t ColumnWidth = 16;

std::string FirstLine(std::string_view text)
{
    return std::string(text.substr(0, text.find('\n')));
}

} // namespace

HelpFormatter::HelpFormatter(std::string usage)
    : usage_(std::move(usage))
{
    column_width(ColumnWidth);
}

// An empty filter makes CLI11 return every declared subcommand, not just the parsed ones.
std::string HelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const
{
    // A command's description is its line in the program's help; its footer tells the rest.
    const bool program = !app->get_subcommands({}).empty();
    std::string help = make_usage(app, {});
    if (program)
        help += make_description(app);
    help += make_positionals(app);
    help += make_groups(app, mode);
    help += make_subcommands(app, mode);
    const std::string footer = make_footer(app);
    if (!footer.empty())
        help += '\n' + footer;
    return help;
}

std::string HelpFormatter::make_usage(const CLI::App*, std::string) const
{
    std::string usage = "Usage: ";
    // Further usage lines are indented by seven spaces, the width of "Usage: ".
    for (const char c : usage_) {
        usage += c;
        if (c == '\n')
            usage += "       ";
    }
    return usage + '\n';
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const
{
    const auto* formatter = dynamic_cast<const HelpFormatter*>(command->get_formatter().get());
    std::string synopsis = formatter ? FirstLine(formatter->usage_) : command->get_name();
    // Drops the program's name: "quarnet-cli info IMAGE" is listed as "info IMAGE".
    if (const std::size_t program = synopsis.find(' '); program != std::string::npos)
        synopsis.erase(0, program + 1);
    std::string line = "  " + synopsis;
    const std::size_t width = 2 * ColumnWidth + 10;
    // Descriptions start at column 42 (2 * 16 + 10); a line already that long pushes its
    // description onto the next one.
    line += line.size() < width ? std::string(width - line.size(), ' ') : '\n' + std::string(width, ' ');
    return line + command->get_description() + '\n';
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const
{
    // A type size of 0 marks a flag, which takes no value.
    if (option->get_positional() || option->get_type_size() == 0)
        return {};
    return ' ' + option->get_type_name();
}

void SetHelp(CLI::App& app, const std::string& usage, const std::string& description, const std::string& footer)
{
    app.formatter(std::make_shared<HelpFormatter>(usage));
    app.description(description);
    app.footer(footer);
}

} // namespace quarnet
