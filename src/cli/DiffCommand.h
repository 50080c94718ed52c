#pragma once

#include "cli/CliCommand.h"
#include "diff/DiffHashing.h"

#include <cstdint>
#include <string>

namespace quarnet {

// diff's status when --max-hashed refuses or stops it, told apart from its other failures (1).
inline constexpr int ExitHashLimit = 2;

// quarnet-cli diff A B [--json] [--max-hashed SIZE]: the blocks of two images compared by name.
class DiffCommand : public CliCommand {
public:
    const char* Name() const override { return "diff"; }
    void Declare(CLI::App& command) override;
    int Run(Console& console) const override;

    std::string A;
    std::string B;
    bool Json = false;
    std::uint64_t MaxHashed = DefaultMaxHashedBytes;
};

} // namespace quarnet
