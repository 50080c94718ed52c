#pragma once

#include "cli/CliCommand.h"
#include "extract/ExtractPart.h"
#include "cli/WriteBudget.h"
#include "extract/BlockSelection.h"
#include "extract/ExtractPlan.h"
#include "image/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// quarnet-cli extract IMAGE (NAME... | --number N... | --all) [-C DIR] [--numbered] [--payload [--trim] [--unpack] [--ext auto]] [--stdout] [--max-bytes SIZE] [--max-files N] [--human]:
// what Save Block does, for many names.
class ExtractCommand : public CliCommand {
public:
    const char* Name() const override { return "extract"; }
    void Declare(CLI::App& command) override;
    void Check() const override;
    int Run(Console& console) const override;
    ExtractPart Part() const;
    PartRequest Request() const;
    BlockSelection Selection() const;
    int WriteToStdout(Console& console, const std::string& imageFileName, Image& image, const ExtractPlan& plan,
                      const BlockSelection& selection, WriteBudget& budget) const;

    std::string ImageFile;
    std::vector<std::string> Names;
    std::vector<std::uint32_t> Numbers; // --number: chain numbers, the # of info
    bool All = false;
    bool Numbered = false; // NN-NAME.bin: a file for every block
    bool Payload = false;  // the bytes after the header only
    bool Trim = false;     // and without the trailing padding
    bool Unpack = false;   // a compressed payload decoded, any other trimmed
    std::string Extension = "bin"; // "auto": named by the content
    bool ToStdout = false; // the one block named, to standard output
    std::uint64_t MaxBytes = DefaultMaxExtractBytes;
    std::uint64_t MaxFiles = DefaultMaxExtractFiles;
    std::optional<std::string> Directory;
    bool Human = false; // sizes as ls -h writes them
};

} // namespace quarnet
