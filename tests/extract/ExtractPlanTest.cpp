#include "extract/ExtractPlan.h"

#include "ImageBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace quarnet;

namespace {

struct File {
    std::uint32_t ChainNumber;
    std::uint32_t Pos;
    std::string Name;
    std::uint32_t Skipped;
    std::uint32_t FirstSkipped;

    bool operator==(const File&) const = default;
};

std::ostream& operator<<(std::ostream& out, const File& file)
{
    return out << "#" << file.ChainNumber << " at " << file.Pos << " \"" << file.Name << "\" skips " << file.Skipped
               << " from #" << file.FirstSkipped;
}

struct PlanCase {
    const char* What;
    BlockSelection Selection;
    bool Numbered;
    ExtractPart Part;
    std::uint64_t BlockSize;
    std::vector<File> Files;
    std::vector<std::string> Refused;
    WriteTally Total;
};

// The plan, worked out by one walk of the image file before anything is written: which
// files, what they hold and the disk they take.
TEST(ExtractPlan, PlansTheFilesTheirBytesAndTheirDisk)
{
    // boot 0x100 at 0, logo 0x80 at 0x100, "a/b" 0x40 at 0x180, logo 0x90 at 0x1C0, and fs at
    // 0x250, which runs to the walk's bound, past the end of the 0x600-byte file: its part
    // ends with the file.
    const ImageBuilder image = ImageBuilder::Chain(
        {{"boot", 0x100}, {"logo", 0x80}, {"a/b", 0x40}, {"logo", 0x90}, {"fs", 0x1000}}, {.size = 0x600, .lastToBound = true});
    const std::uint64_t fsBytes = 0x600 - 0x250;
    PlanCase cases[] = {
        // By name, a later block of a name replaces the earlier one's file: only the last is
        // planned, and says how many it replaces; a name that cannot be a file is refused.
        {"every block by name", BlockSelection::Everything(), false, ExtractPart::Block, 0,
         {{1, 0, "boot", 0, 0}, {4, 0x1C0, "logo", 1, 2}, {5, 0x250, "fs", 0, 0}}, {"a/b"},
         {3, 0x100 + 0x90 + fsBytes, 0x100 + 0x90 + fsBytes}},
        {"a name asked for", BlockSelection::Named({"logo"}), false, ExtractPart::Block, 4096,
         {{4, 0x1C0, "logo", 1, 2}}, {}, {1, 0x90, 4096}},
        // Numbered, every block has a file of its own: the plan only counts them; a refused
        // name has none (the writing walk reports it).
        {"every block numbered", BlockSelection::Everything(), true, ExtractPart::Block, 4096, {}, {},
         {4, 0x100 + 0x80 + 0x90 + fsBytes, 4 * 4096}},
        // A payload leaves the header out, and each file takes whole blocks of disk.
        {"payloads", BlockSelection::Chosen({"a/b"}, {1, 3, 5}), true, ExtractPart::Payload, 512, {}, {},
         {2, 0xC0 + fsBytes - 64, 512 + 1024}},
        {"blocks by number and name", BlockSelection::Chosen({"boot"}, {2, 3}), false, ExtractPart::Payload, 0,
         {{1, 0, "boot", 0, 0}, {2, 0x100, "logo", 0, 0}}, {"a/b"}, {2, 0xC0 + 0x40, 0xC0 + 0x40}},
    };
    TempDir dir;
    image.WriteTo(dir.File("image.bin"));
    for (PlanCase& c : cases) {
        SCOPED_TRACE(c.What);
        Image loaded;
        loaded.LoadImage(dir.File("image.bin"));
        const ExtractPlan plan = PlanExtract(loaded, c.Selection, c.Numbered, c.Part, c.BlockSize);
        std::vector<File> files;
        for (const PlannedFile& file : plan.Files)
            files.push_back({file.ChainNumber, file.Pos, file.Name, file.Skipped, file.FirstSkipped});
        EXPECT_EQ(files, c.Files);
        std::vector<std::string> refused;
        for (const RefusedBlock& block : plan.Refused)
            refused.push_back(block.Name);
        EXPECT_EQ(refused, c.Refused);
        EXPECT_EQ(plan.Total.Files, c.Total.Files);
        EXPECT_EQ(plan.Total.Bytes, c.Total.Bytes);
        EXPECT_EQ(plan.Total.Disk, c.Total.Disk);
    }
}

TEST(ExtractPlan, NamesTheFilesOfBlocks)
{
    struct Case {
        std::uint32_t Number;
        std::string Name;
        bool Numbered;
        std::string File;
    };
    const Case cases[] = {
        {3, "logo", false, "logo.bin"}, {3, "logo", true, "03-logo.bin"}, {12, "fs", true, "12-fs.bin"},
        {31744, "b", true, "31744-b.bin"}, {1, "", true, "01-.bin"}, {1, "", false, ".bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockFileName(c.Number, c.Name, c.Numbered), c.File) << c.Number << " " << c.Name;
}

TEST(ExtractPlan, CountsWholeBlocksOfDisk)
{
    struct Case {
        std::uint64_t Size;
        std::uint64_t BlockSize;
        std::uint64_t Disk;
    };
    const Case cases[] = {{0, 4096, 4096}, {1, 4096, 4096}, {4096, 4096, 4096}, {4097, 4096, 8192}, {100, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(DiskBytesOf(c.Size, c.BlockSize), c.Disk) << c.Size << " in blocks of " << c.BlockSize;
}

} // namespace
