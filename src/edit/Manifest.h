#pragma once

#include "edit/CheckValue.h"
#include "edit/EditChain.h"
#include "formats/Format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// What unpack writes to manifest.json and pack reads back: everything needed to rebuild the
// image byte for byte from the block files and the tail. Its shape is in README.md.
struct ManifestBlock {
    EditBlock Block;
    std::string File;   // a plain file name in the folder
    std::string Sha256; // of the file as unpack wrote it
    // Of the block's 64 header bytes as unpacked, so pack tells a text edited in the
    // manifest; empty when the manifest has none (written before it was recorded).
    std::string HeaderSha256;
    bool CheckMatches = false; // bytes 12-15 held the check value of CheckValue
    // unpack --decode: the payload's stream decoded into a file of its own, beside File.
    struct DecodedFile {
        std::string File;
        std::string Sha256;   // of the decoded bytes as unpack wrote them
        std::uint64_t Size = 0;
        quarnet::Format Format = quarnet::Format::None; // the stream's format...
        std::string Parameters; // ...and its parameters, as replace --recompress tells them
    };
    std::optional<DecodedFile> Decoded;
};

struct Manifest {
    std::uint64_t Size = 0;
    std::string Sha256; // of the whole image
    std::optional<CheckScheme> CheckValue;
    std::vector<ManifestBlock> Blocks;
    std::uint32_t End = 0; // where the tail starts
    std::string TailFile;
    std::uint64_t TailSize = 0;
    std::string TailSha256;
};

inline constexpr std::string_view ManifestFileName = "manifest.json";
inline constexpr std::string_view ManifestFormat = "quarnet-unpack 1";
// The most a manifest pack reads: the densest chain unpack takes has 31,744 blocks (64 bytes
// each below the bound), and an entry stays under 1 KiB even with every text byte written
// as \u00XX (about 620 bytes then, 19 MiB in all), so whatever unpack writes is read back.
inline constexpr std::uint64_t MaxManifestSize = 32ULL * 1024 * 1024;

// The document, the blocks' array, each block and its decoded file: a manifest nests no
// deeper.
inline constexpr std::size_t MaxManifestDepth = 4;

// Pretty-printed JSON, members in a fixed order, texts as bytes (each byte the character of
// its code, every character past U+007E written as \u00XX), ending in a line feed.
std::string ManifestText(const Manifest& manifest);

// Reads the manifest back. Raises EEditError naming the member that is missing or wrong and
// what was expected there ("blocks[2].span: expected a number from 0 to 4294967295"), and
// text nested deeper than MaxManifestDepth before building anything of it.
Manifest ParseManifest(std::string_view text);

} // namespace quarnet
