#include "edit/Unpack.h"

#include "image/ExtractBlock.h"
#include "extract/ExtractPlan.h"
#include "analysis/Sha256.h"
#include "edit/EditFolder.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "platform/stream/ReplacementFile.h"

#include <fmt/format.h>

namespace quarnet {

namespace {

// Each file new in the folder, synced all at once at the end: one sync per file and one of
// the folder after each made the densest image (31,744 blocks) take minutes on a disk.
void WriteFile(const EditFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes)
{
    ReplacementFile file(folder.PathOf(name), ReplacementFile::NewInBatch::Yes);
    file.Write(bytes.data(), bytes.size());
    file.CommitNew();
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

    const EditFolder folder = EditFolder::CreateEmpty(folderName);
    progress.Stage("writing block files", manifest.Blocks.size(), WorkUnit::Files);
    for (const ManifestBlock& entry : manifest.Blocks) {
        WriteFile(folder, entry.File, all.subspan(entry.Block.Pos + HeaderSize, entry.Block.PayloadSize()));
        progress.Advance(1);
    }
    WriteFile(folder, manifest.TailFile, tail);
    progress.Stage("syncing the files to disk", 0, WorkUnit::Files);
    SyncNewFiles(folderName);
    // The manifest comes last, once every file it names is on disk: a folder that holds one
    // holds them all.
    const std::string text = ManifestText(manifest);
    ReplacementFile file(folder.PathOf(std::string(ManifestFileName)));
    file.Write(text.data(), text.size());
    file.Commit();
    return manifest;
}

} // namespace quarnet
