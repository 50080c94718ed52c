#pragma once

#include "cli/CliCommand.h"
#include "extract/ExtractPart.h"
#include "cli/WriteBudget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// quarnet-cli extract IMAGE (NAME... | --all) [-C DIR] [--numbered] [--payload [--trim]] [--max-bytes SIZE] [--max-files N]: what Save Block does,
// for many names.
class ExtractCommand : public CliCommand {
public:
    const char* Name() const override { return "extract"; }
    void Declare(CLI::App& command) override;
    void Check() const override;
    int Run(Console& console) const override;
    ExtractPart Part() const;

    std::string ImageFile;
    std::vector<std::string> Names;
    bool All = false;
    bool Numbered = false; // NN-NAME.bin: a file for every block
    bool Payload = false;  // the bytes after the header only
    bool Trim = false;     // and without the trailing padding
    std::uint64_t MaxBytes = DefaultMaxExtractBytes;
    std::uint64_t MaxFiles = DefaultMaxExtractFiles;
    std::optional<std::string> Directory;
};

} // namespace quarnet
