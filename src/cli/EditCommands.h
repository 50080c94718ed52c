#pragma once

#include "cli/CliCommand.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// quarnet-cli unpack IMAGE -C DIR: the image taken apart into block files and a manifest.
class UnpackCommand : public CliCommand {
public:
    const char* Name() const override { return "unpack"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string ImageFile;
    std::string Directory;
    bool Decode = false;
    std::optional<std::uint64_t> MaxBytes;
};

// quarnet-cli pack DIR -o OUT: the image built again from what unpack wrote.
class PackCommand : public CliCommand {
public:
    const char* Name() const override { return "pack"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string Directory;
    std::string Output;
};

// quarnet-cli replace IMAGE (BLOCK | --number N) FILE -o OUT [--version TEXT] [--date TEXT].
class ReplaceCommand : public CliCommand {
public:
    const char* Name() const override { return "replace"; }
    void Declare(CLI::App& command) override;
    void Check() const override;
    int Run(Console& console) const override;

    std::string ImageFile;
    std::vector<std::string> Operands; // BLOCK FILE, or FILE with --number
    std::optional<std::uint32_t> Number;
    std::string Output;
    std::optional<std::string> Version;
    std::optional<std::string> Date;
    bool Recompress = false;
};

// quarnet-cli verify IMAGE... [--json | --jsonl]: whether each image is whole and consistent.
// A file that cannot be read is told on standard error and the others still checked.
class VerifyCommand : public CliCommand {
public:
    const char* Name() const override { return "verify"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::vector<std::string> ImageFiles;
    bool Json = false;
    bool JsonLines = false; // one compact object a line, one line an image
};

} // namespace quarnet
