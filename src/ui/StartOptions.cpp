/*
 * Reads the window program's command line with CLI11 into a TStartOptions, or prints a text and
 * ends the program.
 */
#include "ui/StartOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <string>

namespace quarnet {

#ifndef QUARNET_VERSION
#define QUARNET_VERSION "unknown"
#endif

TStartOptions ReadStartOptions(int argc, const char* const* argv)
{
    CLI::App app("Quarnet: look into firmware images of Ali3329-series devices and cut blocks out of them.", "quarnet");
    app.set_version_flag("--version", "quarnet " QUARNET_VERSION);
    std::string file;
    const CLI::Option* fileOption = app.add_option("FILE", file, "an image to open once the window is up, as Open does");
    app.footer("Without a graphical display, use quarnet-cli.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for --help and --version too, with exit code 0; its various error codes all
        // become 2.
        app.exit(error);
        std::exit(error.get_exit_code() == 0 ? 0 : 2);
    }
    TStartOptions options;
    // The count tells whether FILE was given, so FileName stays unset without it.
    if (fileOption->count() > 0)
        options.FileName = file;
    return options;
}

} // namespace quarnet
