#include "edit/Unpack.h"

#include "extract/ExtractBlock.h"
#include "extract/ExtractPlan.h"
#include "digest/Sha256.h"
#include "edit/EditFolder.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "platform/stream/ReplacementFile.h"

#include "edit/EditError.h"
#include "extract/ExtractPart.h"
#include "formats/FormatEnd.h"
#include "formats/Recompress.h"
#include "formats/StreamDecoder.h"
#include "formats/StreamEnds.h"
#include "platform/stream/FolderRoom.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <optional>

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

// Each compressed payload decoded, in memory, within the limit: its bytes, or why not.
struct DecodedPayload {
    std::vector<std::uint8_t> Bytes;
    ManifestBlock::DecodedFile Entry;
};

std::optional<DecodedPayload> DecodePayload(const ManifestBlock& entry, std::span<const std::uint8_t> payload,
                                            std::uint64_t& budget, std::vector<std::string>& notDecoded)
{
    const Format format = CompressedFormatOf(payload);
    if (format == Format::None)
        return std::nullopt;
    const EditBlock& block = entry.Block;
    DecodedPayload decoded;
    try {
        Unpack(format, payload, [&](std::span<const std::uint8_t> piece) {
            if (piece.size() > budget)
                throw EEditError(fmt::format("{}: its decoded content passes the limit of bytes decoded; nothing was "
                                             "written (--max-bytes raises the limit)",
                                             BlockLabel(block.Number, block.Name, block.Pos)));
            budget -= piece.size();
            decoded.Bytes.insert(decoded.Bytes.end(), piece.begin(), piece.end());
        });
    } catch (const EUnpackError& error) {
        notDecoded.push_back(BlockLabel(block.Number, block.Name, block.Pos) + ": " + error.what());
        return std::nullopt;
    }
    std::string parameters;
    try {
        parameters = ReadStreamParameters(payload)->Text();
    } catch (const EEncodeError& error) {
        parameters = std::string("cannot be encoded again: ") + error.what();
    }
    const std::span<const std::uint8_t> head(decoded.Bytes.data(), std::min<std::size_t>(decoded.Bytes.size(), 64 * 1024));
    const std::optional<FormatEnd> inner = FindFormatEnd(head);
    std::string extension(FileExtensionFor(inner ? inner->Format : Format::None, head));
    if (extension == ".bin")
        extension = ".decoded.bin"; // the stored payload is NN-NAME.bin
    const std::string stem = entry.File.substr(0, entry.File.size() - 4);
    decoded.Entry = {stem + extension, Sha256::HexOf(decoded.Bytes), decoded.Bytes.size(), format, parameters};
    return decoded;
}

Manifest UnpackImage(const std::string& imageFileName, const std::string& folderName, WorkProgress& progress)
{
    return UnpackImage(imageFileName, folderName, progress, UnpackOptions{}).Written;
}

UnpackResult UnpackImage(const std::string& imageFileName, const std::string& folderName, WorkProgress& progress,
                         const UnpackOptions& options)
{
    const std::vector<std::uint8_t> bytes = ReadWholeFile(imageFileName, MaxEditImageSize);
    Image image;
    const EditChain chain = ReadEditChain(image, bytes);
    const CheckRecognition check = RecogniseCheckValue(bytes, CheckedBlocks(chain.Blocks));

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
        entry.Sha256 = Sha256::HexOf(PayloadBytes(all, block));
        entry.HeaderSha256 = Sha256::HexOf(all.subspan(block.Pos, HeaderSize));
        entry.CheckMatches = check.Matches[i];
        manifest.Blocks.push_back(std::move(entry));
    }

    UnpackResult result;
    std::vector<std::optional<DecodedPayload>> decoded(manifest.Blocks.size());
    if (options.Decode) {
        progress.Stage("decoding payloads", manifest.Blocks.size(), WorkUnit::Payloads);
        std::uint64_t budget = options.MaxDecodedBytes;
        for (std::size_t i = 0; i < manifest.Blocks.size(); ++i) {
            progress.Advance(1);
            ManifestBlock& entry = manifest.Blocks[i];
            decoded[i] = DecodePayload(entry, PayloadBytes(all, entry.Block), budget,
                                       result.NotDecoded);
            if (decoded[i])
                entry.Decoded = decoded[i]->Entry;
        }
        // The decoded files need room beside the stored ones: told before a byte is written.
        const std::uint64_t needed = bytes.size() + (options.MaxDecodedBytes - budget);
        // Through UTF-8: on Windows a narrow path would go through the ANSI code page, while
        // the program's names are UTF-8; on POSIX the bytes stay as they are.
        const std::filesystem::path folderPath(std::u8string(folderName.begin(), folderName.end()));
        const std::u8string parent = std::filesystem::absolute(folderPath).parent_path().u8string();
        const FolderRoom room = FolderRoom::Of(std::string(parent.begin(), parent.end()).c_str());
        if (room.FreeBytes && needed > *room.FreeBytes)
            throw EEditError(fmt::format("unpack --decode would write {} bytes, more than the {} bytes free there; nothing "
                                         "was written",
                                         needed, *room.FreeBytes));
    }

    const std::string text = ManifestText(manifest);
    const auto manifestBytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Every file this run writes, in order; the folder holds nothing else when it begins.
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes;
    for (std::size_t i = 0; i < manifest.Blocks.size(); ++i) {
        names.push_back(manifest.Blocks[i].File);
        sizes.push_back(manifest.Blocks[i].Block.PayloadSize());
        if (decoded[i]) {
            names.push_back(decoded[i]->Entry.File);
            sizes.push_back(decoded[i]->Bytes.size());
        }
    }
    names.push_back(manifest.TailFile);
    sizes.push_back(tail.size());
    names.emplace_back(ManifestFileName);
    sizes.push_back(manifestBytes.size());

    EditFolder folder = EditFolder::CreateEmpty(folderName);
    // A failure, or a signal that ends the program, leaves the folder as it was found. Each
    // file is new in the folder and synced all at once at the end: one sync per file and one
    // of the folder after each made the densest image (31,744 blocks) take minutes on a disk.
    try {
        CheckRoom(folderName, sizes);
        folder.BeginNewFiles(names);
        progress.Stage("writing block files", manifest.Blocks.size(), WorkUnit::Files);
        for (std::size_t i = 0; i < manifest.Blocks.size(); ++i) {
            const ManifestBlock& entry = manifest.Blocks[i];
            folder.WriteNewFile(entry.File, PayloadBytes(all, entry.Block));
            if (decoded[i])
                folder.WriteNewFile(decoded[i]->Entry.File, decoded[i]->Bytes);
            progress.Advance(1);
        }
        folder.WriteNewFile(manifest.TailFile, tail);
        progress.Stage("syncing the files to disk", 0, WorkUnit::Files);
        SyncNewFiles(folderName);
        // The manifest comes last, once every file it names is on disk: a folder that holds
        // one holds them all.
        folder.WriteNewFile(std::string(ManifestFileName), manifestBytes, EditFolder::Synced::Yes);
        folder.EndNewFiles();
    } catch (...) {
        folder.RemoveWritten();
        throw;
    }
    result.Written = std::move(manifest);
    return result;
}

} // namespace quarnet
