#include "edit/Pack.h"

#include "digest/Sha256.h"
#include "edit/EditError.h"
#include "edit/EditFolder.h"
#include "edit/ImageBuild.h"
#include "edit/Manifest.h"
#include "formats/Recompress.h"
#include "image/Image.h"
#include "image/ImageLayout.h"
#include "platform/stream/FileError.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileStream.h"
#include "platform/stream/PipeInput.h"

#include <fmt/format.h>

namespace quarnet {

namespace {

// Refuses a manifest whose blocks are not a run of adjacent blocks from 0 to the tail.
void CheckRun(const Manifest& manifest)
{
    std::uint64_t pos = 0;
    for (const ManifestBlock& entry : manifest.Blocks) {
        const EditBlock& block = entry.Block;
        const std::string label = BlockLabel(block.Number, block.Name, block.Pos);
        if (block.Pos != pos)
            throw EEditError(fmt::format("{}: {}: the block after the one before it starts at 0x{:08X}", ManifestFileName, label, pos));
        if (block.Step() < HeaderSize)
            throw EEditError(fmt::format("{}: {}: its step 0x{:08X} is shorter than its 64-byte header", ManifestFileName, label, block.Step()));
        if (pos >= ChainBound)
            throw EEditError(fmt::format("{}: {} starts past the walk's bound", ManifestFileName, label));
        pos += block.Step();
    }
    if (pos != manifest.End || pos < ChainBound)
        throw EEditError(fmt::format("{}: the blocks end at 0x{:08X}, not at tail.position 0x{:08X} at or past the walk's bound",
                                     ManifestFileName, pos, manifest.End));
}

PackReport ReportOf(const BuildResult& result)
{
    PackReport report;
    report.Size = result.Bytes.size();
    report.Identical = result.Changes.empty();
    report.Changes = result.Changes;
    report.UnknownCheckValueKept = result.UnknownCheckValueKept;
    report.NotRecomputed = result.NotRecomputed;
    for (const BlockChange& change : result.Changes) {
        if (change.Payload || change.Texts() || change.TextsEdited)
            report.Changed.push_back(change.After.Number);
        if (change.Moved() || change.Resized())
            report.Moved.push_back(change.After.Number);
    }
    return report;
}

PackReport WriteBuilt(const BuildInput& input, const EditOutput& out, const std::vector<InputFile>& inputs)
{
    const BuildResult result = BuildImage(input);
    CheckBuiltImage(input, result);
    WriteEditedImage(out, result.Bytes, inputs);
    return ReportOf(result);
}

// unpack --decode's file of a block: when its digest is no longer the one recorded, it is
// encoded again in the stream's format with the parameters of the stored stream (which must
// then be as unpack wrote it), and that is the block's payload. An unchanged one leaves the
// stored bytes as they are, so unpack --decode then pack stays byte for byte. True when it
// was encoded.
bool EncodeChangedDecoded(const EditFolder& folder, const ManifestBlock& entry, BuildBlock& block, std::uint64_t& total)
{
    const std::vector<std::uint8_t> decoded = folder.ReadFile(entry.Decoded->File, MaxEditImageSize);
    if (Sha256::HexOf(decoded) == entry.Decoded->Sha256)
        return false;
    const std::string label = BlockLabel(entry.Block.Number, entry.Block.Name, entry.Block.Pos);
    if (block.Changed)
        throw EEditError(fmt::format("{}: both {} and its decoded {} changed; change one of them", label, entry.File,
                                     entry.Decoded->File));
    total -= std::min<std::uint64_t>(total, block.Payload.size());
    block.Payload = Recompress(block.Payload, decoded).Data;
    total += block.Payload.size();
    if (total > MaxEditImageSize)
        throw EEditError(fmt::format("the image would hold more than {} bytes", MaxEditImageSize));
    block.Changed = true;
    return true;
}

} // namespace

PackReport PackFolder(const std::string& folderName, const EditOutput& out, WorkProgress& progress,
                      const PackOptions& options)
{
    const EditFolder folder = EditFolder::Open(folderName);
    // Written over, an input would be lost: OUT must be none of them.
    std::vector<InputFile> inputs(1);
    const std::vector<std::uint8_t> text = folder.ReadFile(std::string(ManifestFileName), MaxManifestSize, &inputs[0].Identity);
    inputs[0].What = "the manifest being read";
    const Manifest manifest = ParseManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    CheckRun(manifest);

    // The image is End bytes of chain and the tail: refused from the manifest's numbers
    // before any file is read. The block files fill the chain, so they count apart: all of
    // them together may hold at most as much again.
    if (std::uint64_t{manifest.End} > MaxEditImageSize || manifest.TailSize > MaxEditImageSize - manifest.End)
        throw EEditError(fmt::format("the image would hold more than {} bytes: its blocks end at 0x{:08X} and its "
                                     "tail holds {} bytes",
                                     MaxEditImageSize, manifest.End, manifest.TailSize));

    BuildInput input;
    input.End = manifest.End;
    input.Scheme = manifest.CheckValue;
    input.KeepLayout = options.KeepLayout;
    std::uint64_t payloads = 0; // at most MaxEditImageSize
    std::vector<std::uint32_t> reencoded;
    progress.Stage("reading block files", manifest.Blocks.size(), WorkUnit::Files);
    for (const ManifestBlock& entry : manifest.Blocks) {
        progress.Advance(1);
        BuildBlock block;
        block.Header = entry.Block;
        InputFile& in = inputs.emplace_back();
        block.Payload = folder.ReadFile(entry.File, MaxEditImageSize - payloads, &in.Identity);
        in.What = "the block file " + entry.File + " being read";
        payloads += block.Payload.size();
        block.RecordedSha256 = entry.Sha256;
        // A text edited in the manifest changes the block as its payload does: its check
        // value is computed anew.
        block.TextsEdited = !entry.HeaderSha256.empty() && Sha256::HexOf(HeaderBytes(entry.Block)) != entry.HeaderSha256;
        block.Changed = block.TextsEdited || Sha256::HexOf(block.Payload) != entry.Sha256;
        block.CheckMatches = entry.CheckMatches;
        if (entry.Decoded && EncodeChangedDecoded(folder, entry, block, payloads))
            reencoded.push_back(entry.Block.Number);
        input.Blocks.push_back(std::move(block));
    }
    InputFile& tail = inputs.emplace_back();
    input.Tail = folder.ReadFile(manifest.TailFile, MaxEditImageSize - manifest.End, &tail.Identity);
    tail.What = "the tail " + manifest.TailFile + " being read";

    progress.Stage("writing the image", 0, WorkUnit::Bytes);
    const BuildResult result = BuildImage(input);
    CheckBuiltImage(input, result);
    WriteEditedImage(out, result.Bytes, inputs);
    PackReport report = ReportOf(result);
    report.Reencoded = std::move(reencoded);
    // The same bytes as unpacked: told by the digest of what was built and written.
    report.Identical = result.Bytes.size() == manifest.Size && Sha256::HexOf(result.Bytes) == manifest.Sha256;
    return report;
}

PackReport ReplaceBlock(const ReplaceRequest& request)
{
    // replace reads its image from a file, never a pipe (FILE may be one): refused as
    // FileStream refuses it.
    if (PipeInput::Names(request.ImageFile))
        FileStream::OpenRead(request.ImageFile);
    // The output is checked against the open the bytes were read through: the name, opened
    // again, might lead to another file by then.
    std::optional<FileIdentity> identity;
    const std::vector<std::uint8_t> bytes = ReadWholeFile(request.ImageFile, MaxEditImageSize, &identity);
    Image image;
    const EditChain chain = ReadEditChain(image, bytes);

    std::size_t chosen = 0;
    if (request.Block.Number) {
        const std::uint32_t number = *request.Block.Number;
        if (number == 0 || number > chain.Blocks.size())
            throw EEditError(fmt::format("no block {}: the chain holds blocks 1 to {}", number, chain.Blocks.size()));
        chosen = number - 1;
    } else {
        std::vector<std::uint32_t> numbers;
        for (const EditBlock& block : chain.Blocks) {
            if (Text16::FromField(bytes.data() + block.Pos + HeaderNameOffset) == *request.Block.Name)
                numbers.push_back(block.Number);
        }
        if (numbers.empty())
            throw EEditError(fmt::format("no block named \"{}\"", *request.Block.Name));
        if (numbers.size() > 1) {
            throw EEditError(fmt::format("{} blocks are named \"{}\": blocks {}; choose one with --number N", numbers.size(),
                                         *request.Block.Name, NumberList(numbers)));
        }
        chosen = numbers.front() - 1;
    }

    const CheckRecognition check = RecogniseCheckValue(bytes, CheckedBlocks(chain.Blocks));

    BuildInput input;
    input.End = chain.End;
    input.Scheme = check.Scheme;
    input.KeepLayout = request.KeepLayout;
    const std::span<const std::uint8_t> all = bytes;
    for (std::size_t i = 0; i < chain.Blocks.size(); ++i) {
        const EditBlock& block = chain.Blocks[i];
        const auto payload = PayloadBytes(all, block);
        BuildBlock item;
        item.Header = block;
        item.Payload.assign(payload.begin(), payload.end());
        item.CheckMatches = check.Matches[i];
        input.Blocks.push_back(std::move(item));
    }
    BuildBlock& target = input.Blocks[chosen];
    target.Before = target.Header;
    target.RecordedPayload = PayloadBytes(all, target.Header);
    std::vector<InputFile> inputs;
    if (identity)
        inputs.push_back(ImageBeingRead(*identity));
    ReplacedPayload replaced;
    if (request.PayloadFile) {
        std::optional<FileIdentity> payload;
        replaced = ReplacePayload(target.Payload, ReadWholeFile(*request.PayloadFile, MaxEditImageSize - bytes.size(), &payload),
                                  request.Recompress);
        target.Payload = std::move(replaced.Payload);
        if (payload)
            inputs.push_back({*payload, "the payload file being read"});
    }
    target.Changed = true;
    if (request.Version)
        target.Header.Version = *request.Version;
    if (request.Date)
        target.Header.Date = *request.Date;
    input.Tail.assign(all.begin() + chain.End, all.end());
    PackReport report = WriteBuilt(input, request.OutFile, inputs);
    report.Recompressed = std::move(replaced.Recompressed);
    report.FormatChanged = std::move(replaced.Changed);
    return report;
}

} // namespace quarnet
