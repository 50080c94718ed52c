#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The file names extract writes, and which block each file was last written from. By
// default a block goes to NAME.bin, so a later block of the same name replaces the file;
// numbered, it goes to NN-NAME.bin, NN its chain number (from 1, at least two digits), so
// every block has a file of its own.
class OutputNames {
public:
    explicit OutputNames(bool numbered)
        : numbered_(numbered)
    {
    }

    std::string FileName(std::uint32_t chainNumber, std::string_view name) const;
    // Records that the block of this chain number was written to fileName, and returns
    // the chain number of the block written there earlier in this run, if any.
    std::optional<std::uint32_t> Written(const std::string& fileName, std::uint32_t chainNumber);

private:
    bool numbered_;
    std::map<std::string, std::uint32_t, std::less<>> writtenFrom_;
};
