#pragma once

#include "cli/CliCommand.h"
#include "diff/DiffHashing.h"

#include <cstdint>
#include <string>

namespace quarnet {

// diff's statuses, as cmp(1) and diff(1) have them, so that `if quarnet-cli diff A B` reads
// "if identical": the sides identical, different, or trouble (a file that cannot be read, a
// command line that cannot be understood, a refusal by --max-hashed).
inline constexpr int ExitIdentical = 0;
inline constexpr int ExitDifferent = 1;
inline constexpr int ExitTrouble = 2;

// quarnet-cli diff A B [--json] [--max-hashed SIZE] [--human]: the blocks of two images compared by name.
class DiffCommand : public CliCommand {
public:
    const char* Name() const override { return "diff"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;
    int TroubleStatus() const override { return ExitTrouble; }

    std::string A;
    std::string B;
    bool Json = false;
    std::uint64_t MaxHashed = DefaultMaxHashedBytes;
    bool Human = false; // sizes as ls -h writes them
};

} // namespace quarnet
