#pragma once

#include "formats/FormatEnd.h"
#include "extract/ExtractBlock.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/ReplacementFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quarnet {

// What extract writes of each block: the whole block from its header on, as Save Block
// does, or only its payload, the bytes after the 64-byte header, whole or up to where its
// data ends (FindPayloadDataEnd: by its format, else without the trailing run of 0x00 or
// 0xFF padding).
enum class ExtractPart { Block, Payload, TrimmedPayload };

// How many bytes the part holds at most, for a file of fileSize bytes: exact but for the
// trimmed payload, whose padding is only known once read. An unpacked payload is planned
// as its trimmed self: its size is known only once decoded, and the writing holds it to the
// limits as it goes.
std::uint64_t PlannedPartSize(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize, ExtractPart part);

// What to write of a block and how to name it.
struct PartRequest {
    ExtractPart Part = ExtractPart::Block;
    // A gzip, xz, lzma-alone, bzip2 or zstd payload is written decoded; any other is written
    // as the trimmed payload. Only with a payload part.
    bool Unpack = false;
    // The file's extension is chosen by its content (FileExtensionFor); else it is ".bin".
    bool AutoExtension = false;
};

// What was written of one block.
struct PartWritten {
    std::uint64_t Bytes = 0;
    // For a trimmed payload (also one written for --unpack): where its data ends and how that
    // was found, for the caller to report; nothing to tell otherwise.
    DataEnd Trim;
    Format UnpackedFrom = Format::None; // the compressed format decoded; None when none was
};

// Where the part goes: a file, or a stream such as standard output.
class PartOutput {
public:
    virtual ~PartOutput() = default;
    // Called once, before the first byte, with the extension chosen (".bin" unless auto) and
    // the image being read (an output must never be the image).
    virtual void Open(std::string_view extension, const FileIdentity& image) = 0;
    // Each piece, in order. May raise to stop: nothing is then kept (a file is discarded).
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    // After the last byte.
    virtual void Close() = 0;
};

// A file "<baseName><extension>" written through ReplacementFile, with every safety of
// ExtractBlockTo: beforeWrite sees each piece (after startFile has seen the name) before
// it is written, and what either raises leaves no new file and the earlier one as it was.
class PartFile : public PartOutput {
public:
    using StartFile = std::function<void(const std::string&)>;
    PartFile(std::string baseName, StartFile startFile = {}, BeforeWrite beforeWrite = {});
    void Open(std::string_view extension, const FileIdentity& image) override;
    void Write(std::span<const std::uint8_t> bytes) override;
    void Close() override;
    // The whole name, once opened.
    const std::string& FileName() const { return fileName_; }

private:
    std::string baseName_;
    StartFile startFile_;
    BeforeWrite beforeWrite_;
    std::string fileName_;
    std::optional<ReplacementFile> file_;
};

// The extension --ext auto gives data: by its format as FindFormatEnd names it (".gz",
// ".xz", ".lzma", ".bz2", ".zst", ".jpg", ".png", ".elf", ".squashfs", ".cramfs", ".jffs2");
// with none, ".txt" when its first bytes look like text (LooksLikeText), else ".bin".
std::string_view FileExtensionFor(Format format, std::span<const std::uint8_t> data);
// A simple printable check, not libmagic: non-empty, and every byte a printable ASCII
// character, tab, line feed, carriage return, or a byte of 0x80 or above (UTF-8 or Latin-1
// text); a single other control byte or a zero byte makes it binary.
bool LooksLikeText(std::span<const std::uint8_t> data);

// Writes the part of the block at pos of the image file to output, and returns what was
// written. With Unpack, a payload whose first bytes are a compressed stream's header is
// decoded once, as it is written, up to where the decoder finds its data's end, however
// far that is: only output's limits stop it. Raises EFOpenError or EReadError for the
// image, EUnpackError for a compressed stream that cannot be decoded (its header passed
// and the bytes end inside it, or its library rejects it: corrupt), and whatever output
// raises; output then keeps nothing.
PartWritten WritePart(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span,
                      const PartRequest& request, PartOutput& output);

} // namespace quarnet
