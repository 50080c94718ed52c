#pragma once

#include "extract/BlockSelection.h"
#include "extract/ExtractPart.h"
#include "image/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// One block file extract will write.
struct PlannedFile {
    std::uint32_t ChainNumber = 0; // of the block written, from 1
    std::uint32_t Pos = 0;
    std::uint32_t Span = 0;
    std::uint32_t Length = 0; // the step to the next header when the span is 0
    std::string Name;
    std::uint32_t Skipped = 0; // earlier blocks of the same name, whose files this one would replace
    std::uint32_t FirstSkipped = 0; // the chain number of the first of them
};

// A block the selection took whose name cannot be a file name.
struct RefusedBlock {
    std::uint32_t Pos = 0;
    std::string Name;
};

// The disk a file of size bytes takes on a file system that allocates blocks of blockSize
// bytes: whole blocks, and at least one, as even an empty file costs its file system more
// than its bytes.
std::uint64_t DiskBytesOf(std::uint64_t size, std::uint64_t blockSize);

// Files, the bytes they hold and the disk they take.
struct WriteTally {
    std::uint64_t Files = 0;
    std::uint64_t Bytes = 0;
    std::uint64_t Disk = 0;

    void AddFile(std::uint64_t size, std::uint64_t blockSize)
    {
        ++Files;
        Bytes += size;
        Disk += DiskBytesOf(size, blockSize);
    }
};

// What extract is going to write, worked out by one lookup walk before anything is written.
// By name, blocks of one name all go to one file, which would end up holding the last of
// them, so only that one is planned; names the file system takes for one file (on Windows,
// "Ab" and "aB") count as one name, the last block's naming the file. Numbered, every block taken has a file of its own: the
// plan then only counts them, and the blocks are written by a walk of their own.
struct ExtractPlan {
    std::vector<PlannedFile> Files; // by name only, in chain order of the blocks written
    std::vector<RefusedBlock> Refused; // by name only
    WriteTally Total; // what the files will hold (at most, trimmed) and take, the image file as it is now
};

// The file a block goes to: NAME.bin, so that a later block of the same name replaces the
// file; numbered, NN-NAME.bin, NN its chain number (from 1, at least two digits), so that
// every block has a file of its own.
std::string BlockFileName(std::uint32_t chainNumber, std::string_view name, bool numbered);

// One walk over the blocks extract takes: walks the loaded image, reading its file again at
// every step, and calls take(chainNumber, header) for each block the selection takes whose
// name can be a file name, refuse(header) for each whose name cannot. Chain numbers count
// every block visited, from 1. Marks in selection the names it meets.
void WalkTakenBlocks(Image& image, BlockSelection& selection,
                     const std::function<void(std::uint32_t, const BlockHeader&)>& take,
                     const std::function<void(const BlockHeader&)>& refuse);

// Plans by one such walk, for a destination that allocates blocks of blockSize bytes.
ExtractPlan PlanExtract(Image& image, BlockSelection& selection, bool numbered, ExtractPart part,
                        std::uint64_t blockSize);

} // namespace quarnet
