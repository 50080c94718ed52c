#include "edit/Unpack.h"

#include "image/ExtractBlock.h"
#include "extract/ExtractPlan.h"
#include "analysis/Sha256.h"
#include "edit/EditError.h"
#include "edit/EditFolder.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "platform/stream/FolderRoom.h"
#include "platform/stream/ReplacementFile.h"

#include <fmt/format.h>

namespace quarnet {

namespace {

// Refuses, before a byte is written, files that the folder's file system has no room for:
// the disk they take, each rounded up to whole blocks, and one file (inode) each.
void CheckRoom(const std::string& folderName, const std::vector<std::uint64_t>& sizes)
{
    const FolderRoom room = FolderRoom::Of(folderName.c_str());
    std::uint64_t bytes = 0;
    std::uint64_t disk = 0;
    for (const std::uint64_t size : sizes) {
        bytes += size;
        disk += DiskBytesOf(size, room.BlockSize);
    }
    const std::string asked = fmt::format("unpack would write {} bytes in {} files", bytes, sizes.size());
    if (room.FreeBytes && disk > *room.FreeBytes)
        throw EEditError(fmt::format("{}, taking {} bytes of disk, more than the {} bytes free in \"{}\"; nothing was "
                                     "written",
                                     asked, disk, *room.FreeBytes, folderName),
                         folderName);
    if (room.FreeFiles && sizes.size() > *room.FreeFiles)
        throw EEditError(fmt::format("{}, more than the {} files \"{}\" has room for; nothing was written", asked,
                                     *room.FreeFiles, folderName),
                         folderName);
}

} // namespace

Manifest UnpackImage(const std::string& imageFileName, const std::string& folderName, WorkProgress& progress)
{
    const std::vector<std::uint8_t> bytes = ReadWholeFile(imageFileName, MaxEditImageSize);
    Image image;
    const EditChain chain = ReadEditChain(image, bytes);
    std::vector<CheckedBlock> checked;
    for (const EditBlock& block : chain.Blocks)
        checked.push_back({block.Pos, block.Step(), block.Length});
    const CheckRecognition check = RecogniseCheckValue(bytes, checked);

    Manifest manifest;
    manifest.Size = bytes.size();
    manifest.Sha256 = Sha256::HexOf(bytes);
    manifest.CheckValue = check.Scheme;
    manifest.End = chain.End;
    manifest.TailFile = "tail.bin";
    const std::span<const std::uint8_t> all = bytes;
    const auto tail = all.subspan(chain.End);
    manifest.TailSize = tail.size();
    manifest.TailSha256 = Sha256::HexOf(tail);
    for (std::size_t i = 0; i < chain.Blocks.size(); ++i) {
        const EditBlock& block = chain.Blocks[i];
        ManifestBlock entry;
        entry.Block = block;
        entry.File = IsPlainBlockName(block.Name) && block.Name.find('\0') == std::string::npos
            ? BlockFileName(block.Number, block.Name, true)
            : fmt::format("{:02}.bin", block.Number);
        entry.Sha256 = Sha256::HexOf(all.subspan(block.Pos + HeaderSize, block.PayloadSize()));
        entry.HeaderSha256 = Sha256::HexOf(all.subspan(block.Pos, HeaderSize));
        entry.CheckMatches = check.Matches[i];
        manifest.Blocks.push_back(std::move(entry));
    }

    const std::string text = ManifestText(manifest);
    const auto manifestBytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Every file this run writes, in order; the folder holds nothing else when it begins.
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes;
    for (const ManifestBlock& entry : manifest.Blocks) {
        names.push_back(entry.File);
        sizes.push_back(entry.Block.PayloadSize());
    }
    names.push_back(manifest.TailFile);
    sizes.push_back(tail.size());
    names.emplace_back(ManifestFileName);
    sizes.push_back(manifestBytes.size());

    EditFolder folder = EditFolder::CreateEmpty(folderName);
    // A failure, or a signal that ends the program, leaves the folder as it was found.
    try {
        CheckRoom(folderName, sizes);
        folder.BeginNewFiles(names);
        progress.Stage("writing block files", manifest.Blocks.size(), WorkUnit::Files);
        for (const ManifestBlock& entry : manifest.Blocks) {
            folder.WriteNewFile(entry.File, all.subspan(entry.Block.Pos + HeaderSize, entry.Block.PayloadSize()));
            progress.Advance(1);
        }
        folder.WriteNewFile(manifest.TailFile, tail);
        folder.WriteNewFile(std::string(ManifestFileName), manifestBytes);
        progress.Stage("syncing the files to disk", 0, WorkUnit::Files);
        SyncNewFiles(folderName);
        folder.EndNewFiles();
    } catch (...) {
        folder.RemoveWritten();
        throw;
    }
    return manifest;
}

} // namespace quarnet
