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

// quarnet-cli pack DIR -o OUT [--keep-layout] [--json]: the image built again from what
// unpack wrote.
class PackCommand : public CliCommand {
public:
    const char* Name() const override { return "pack"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string Directory;
    std::string Output; // "-": standard output
    bool KeepLayout = false;
    bool Json = false;
};

// quarnet-cli replace IMAGE (BLOCK | --number N) [FILE] -o OUT [--version TEXT] [--date TEXT]
// [--keep-layout] [--json].
class ReplaceCommand : public CliCommand {
public:
    const char* Name() const override { return "replace"; }
    void Declare(CLI::App& command) override;
    void Check() const override;
    int Run(Console& console) const override;

    std::string ImageFile;
    std::vector<std::string> Operands; // BLOCK [FILE], or [FILE] with --number
    std::optional<std::uint32_t> Number;
    std::string Output;
    std::optional<std::string> Version;
    std::optional<std::string> Date;
    bool KeepLayout = false;
    bool Json = false;
    bool Recompress = false;
};

// quarnet-cli verify IMAGE... [--json | --jsonl]: whether each image is whole and consistent.
// A file that cannot be read is told on standard error and the others still checked.
// verify IMAGE --fix -o OUT: a copy with its check values and repairable spans corrected.
class VerifyCommand : public CliCommand {
public:
    const char* Name() const override { return "verify"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::vector<std::string> ImageFiles;
    bool Json = false;
    bool JsonLines = false; // one compact object a line, one line an image
    bool Fix = false;
    std::string Output; // with --fix
    void Check() const override;

private:
    int RunFix(Console& console) const;
};

} // namespace quarnet
