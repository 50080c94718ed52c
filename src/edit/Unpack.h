#pragma once

#include "edit/Manifest.h"
#include "image/WorkProgress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quarnet {

// Takes the image apart into folder (created when missing; refused when it is not empty):
// one file per block, NN-NAME.bin (NN.bin for a name that cannot be a file name), holding
// its payload; tail.bin, the file after the chain's end; and manifest.json. The whole image
// is read and its chain checked before anything is written: a chain that is not a run of
// adjacent blocks ending at the bound is refused (EEditError), naming the first block that
// breaks it. Tells progress the files written. Returns the manifest written.
//
// With Decode, each payload that is a compressed stream (its header, strictly) is also
// decoded into a file of its own beside it, named by extract --ext auto's rule
// (NN-NAME.elf, NN-NAME.txt; NN-NAME.decoded.bin for binary data), and the manifest records
// it with its digest, its format and the stream's parameters. The bytes decoded count
// against MaxDecodedBytes and the folder's free room (with the stored files): past either,
// the unpack is refused (EEditError) before anything is written. A stream
// that cannot be decoded (corrupt, cut short) gets no decoded file; NotDecoded tells it.
struct UnpackOptions {
    bool Decode = false;
    std::uint64_t MaxDecodedBytes = 1ull << 30;
};
struct UnpackResult {
    Manifest Written;
    std::vector<std::string> NotDecoded; // "block 3 "db" at 0x00020000: gzip: corrupt at byte 5012: ..."
};
UnpackResult UnpackImage(const std::string& imageFileName, const std::string& folder, WorkProgress& progress,
                         const UnpackOptions& options);
Manifest UnpackImage(const std::string& imageFileName, const std::string& folder, WorkProgress& progress = NoProgress());

} // namespace quarnet
