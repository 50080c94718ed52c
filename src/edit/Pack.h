#pragma once

#include "edit/BlockChange.h"
#include "edit/EditOutput.h"
#include "edit/ReplacePayload.h"
#include "image/WorkProgress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet {

// What pack or replace wrote.
struct PackReport {
    std::uint64_t Size = 0;
    // Byte for byte the image it was made from (pack: the image unpacked); Changes is then
    // empty.
    bool Identical = false;
    std::vector<BlockChange> Changes; // every block whose bytes differ, in chain order
    // Of Changes, by number: the blocks whose payload or texts differ, and those moved or
    // resized.
    std::vector<std::uint32_t> Changed;
    std::vector<std::uint32_t> Moved;
    // A changed block's bytes 12-15 are not zero, but no check value scheme is known.
    bool UnknownCheckValueKept = false;
    // Blocks whose check value was due but was kept: past the bytes checked per image.
    std::vector<std::uint32_t> NotRecomputed;
    // replace: what --recompress did, or, without it, the block's format the file is not of.
    std::optional<RecompressReport> Recompressed;
    std::optional<FormatChange> FormatChanged;
    // pack: the blocks whose decoded file (unpack --decode) changed and was encoded again.
    std::vector<std::uint32_t> Reencoded;
};

struct PackOptions {
    bool KeepLayout = false; // refuse to move or resize any block
};

// Builds the image that folder's manifest.json and files describe into out (BuildImage's
// rules), reads it back (CheckBuiltImage) and only then writes it. Raises EEditError for a
// manifest or files that cannot give an image. Tells progress the block files read.
PackReport PackFolder(const std::string& folder, const EditOutput& out, WorkProgress& progress = NoProgress(),
                      const PackOptions& options = {});

// Which block replace takes: the one block of a name, or a chain number.
struct BlockChoice {
    std::optional<std::string> Name;
    std::optional<std::uint32_t> Number;
};

struct ReplaceRequest {
    std::string ImageFile;
    BlockChoice Block;
    std::optional<std::string> PayloadFile; // none: the payload stays, the texts change
    EditOutput OutFile;
    std::optional<std::string> Version;
    std::optional<std::string> Date;
    bool KeepLayout = false;
    // PayloadFile is decoded content, to be encoded in the block's current format.
    bool Recompress = false;
};

// Puts the payload file into one block of the image, by pack's rules, and writes the
// result to Out, whose file must not be the image itself (EFCreateError). A name that no
// block or several blocks have is refused (EEditError), the latter with their numbers.
// The payload file may be a pipe or "-" (ReadWholeFile).
PackReport ReplaceBlock(const ReplaceRequest& request);

} // namespace quarnet
