#pragma once

#include <CLI/App.hpp>
#include <CLI/Formatter.hpp>

#include <string>

namespace quarnet {

// The layout of quarnet-cli's help: the usage lines first, then the program's description,
// the operands and options (with the name of an option's value, without type names), the
// commands, each listed by its first usage line and its description, and the footer.
class HelpFormatter : public CLI::Formatter {
public:
    // usage: the lines after "Usage: ", such as "quarnet-cli info IMAGE [--json]".
    explicit HelpFormatter(std::string usage);

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_subcommand(const CLI::App* command) const override;
    std::string make_option_opts(const CLI::Option* option) const override;

private:
    std::string usage_;
};

// Gives the app or command the layout above, with its usage lines.
void SetHelp(CLI::App& app, const std::string& usage, const std::string& description, const std::string& footer);

} // namespace quarnet
