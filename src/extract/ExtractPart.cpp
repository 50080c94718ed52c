#include "extract/ExtractPart.h"

#include "platform/stream/BlockNameFiles.h"

#include "image/ByteRange.h"
#include "content/PayloadDataEnd.h"
#include "formats/FormatEnd.h"
#include "formats/StreamDecoder.h"
#include "formats/StreamEnds.h"
#include "extract/ExtractBlock.h"
#include "platform/stream/FileStream.h"
#include "platform/stream/OutputIsInput.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quarnet {

namespace {

constexpr std::size_t PieceSize = 64 * 1024;
// The unpacked bytes held back before the file is named: enough for every header
// FindFormatEnd reads to name a format.
constexpr std::size_t NamingBytes = 64 * 1024;

// Copies count bytes of the image from offset on (fewer when it ends sooner) to output.
std::uint64_t CopyRange(FileStream& image, std::uint64_t offset, std::uint64_t count, PartOutput& output)
{
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(count, PieceSize)));
    std::uint64_t done = 0;
    while (done < count) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, piece.size()));
        const std::size_t got = image.ReadAt(piece.data(), wanted, offset + done);
        if (got > 0)
            output.Write(std::span<const std::uint8_t>(piece.data(), got));
        done += got;
        if (got < wanted)
            break; // the image ends before the range does
    }
    return done;
}

std::vector<std::uint8_t> ReadRange(FileStream& image, const ByteRange& range)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(range.Size()));
    const std::size_t got = bytes.empty() ? 0 : image.ReadAt(bytes.data(), bytes.size(), range.Begin);
    bytes.resize(got);
    return bytes;
}

// Decodes the compressed payload to output, naming the file by the first unpacked bytes,
// which are held back until then. Raises EUnpackError for a stream cut short or corrupt,
// however soon: its header passed, so the bytes are of the format (and the output, opened
// or not, keeps nothing).
Unpacked UnpackTo(Format format, std::span<const std::uint8_t> payload, const PartRequest& request,
                  const FileIdentity& identity, PartOutput& output)
{
    std::vector<std::uint8_t> first;
    bool opened = false;
    auto open = [&] {
        std::string_view extension = ".bin";
        if (request.AutoExtension) {
            const std::optional<FormatEnd> inner = FindFormatEnd(first);
            extension = FileExtensionFor(inner ? inner->Format : Format::None, first);
        }
        output.Open(extension, identity);
        opened = true;
        if (!first.empty())
            output.Write(first);
        first = {};
    };
    const Unpacked unpacked = Unpack(format, payload, [&](std::span<const std::uint8_t> piece) {
        if (opened) {
            output.Write(piece);
            return;
        }
        first.insert(first.end(), piece.begin(), piece.end());
        if (first.size() >= NamingBytes)
            open();
    });
    if (!opened)
        open();
    return unpacked;
}

} // namespace

std::uint64_t PlannedPartSize(std::uint32_t pos, std::uint32_t span, std::uint64_t fileSize, ExtractPart part)
{
    if (part == ExtractPart::Block)
        return fileSize > pos ? std::min<std::uint64_t>(span, fileSize - pos) : 0;
    return SpanPayload(pos, span, fileSize).Size();
}

PartFile::PartFile(std::string baseName, StartFile startFile, BeforeWrite beforeWrite)
    : baseName_(std::move(baseName))
    , startFile_(std::move(startFile))
    , beforeWrite_(std::move(beforeWrite))
{
}

void PartFile::Open(std::string_view extension, const FileIdentity& image)
{
    fileName_ = baseName_ + std::string(extension);
    if (startFile_)
        startFile_(fileName_);
    const std::string name = FileNameOfBlockName(fileName_);
    RefuseOutputThatIsInput(name, ImageBeingRead(image));
    file_.emplace(name);
}

void PartFile::Write(std::span<const std::uint8_t> bytes)
{
    if (beforeWrite_)
        beforeWrite_(bytes.size());
    file_->Write(bytes.data(), bytes.size());
}

void PartFile::Close()
{
    file_->Commit();
}

std::string_view FileExtensionFor(Format format, std::span<const std::uint8_t> data)
{
    // In the order of Format after None.
    static constexpr std::array<std::string_view, FormatNames.size()> Extensions{
        ".gz", ".xz", ".lzma", ".bz2", ".zst", ".jpg", ".png", ".elf", ".squashfs", ".cramfs", ".jffs2"};
    if (format != Format::None)
        return Extensions[static_cast<std::size_t>(format) - 1];
    return LooksLikeText(data.first(std::min(data.size(), NamingBytes))) ? ".txt" : ".bin";
}

bool LooksLikeText(std::span<const std::uint8_t> data)
{
    return !data.empty() && std::all_of(data.begin(), data.end(), [](std::uint8_t b) {
        return (b >= 0x20 && b != 0x7F) || b == '\t' || b == '\n' || b == '\r';
    });
}

PartWritten WritePart(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span,
                      const PartRequest& request, PartOutput& output)
{
    FileStream image = FileStream::OpenRead(imageFileName);
    const FileIdentity identity = IdentityOfHandle(image.Handle());
    PartWritten written;
    if (request.Part == ExtractPart::Block) {
        output.Open(".bin", identity);
        written.Bytes = CopyRange(image, pos, span, output);
        output.Close();
        return written;
    }
    const ByteRange payload = SpanPayload(pos, span, image.Size());
    // A payload whose header is a compressed stream's is decoded once, from its first byte:
    // the decoder finds where the data ends as it writes. A payload past
    // MaxFormatPayloadSize is never taken for a format, so what is read stays small.
    if (request.Unpack && payload.Size() <= MaxFormatPayloadSize) {
        const std::vector<std::uint8_t> bytes = ReadRange(image, payload);
        const Format format = CompressedFormatOf(bytes);
        if (format != Format::None) {
            const Unpacked unpacked = UnpackTo(format, bytes, request, identity, output);
            written.UnpackedFrom = format;
            written.Bytes = unpacked.Produced;
            output.Close();
            return written;
        }
    }
    ByteRange range = payload;
    Format format = Format::None;
    // The end (and format) is looked for only when it is wanted: it costs a read of the payload.
    if (request.Part == ExtractPart::TrimmedPayload || request.Unpack || request.AutoExtension) {
        const DataEnd end = FindPayloadDataEnd(image, payload);
        format = end.Format ? end.Format->Format : Format::None;
        if (request.Part == ExtractPart::TrimmedPayload || request.Unpack) {
            range = {payload.Begin, payload.Begin + end.End};
            written.Trim = end;
        }
    }
    std::string_view extension = ".bin";
    if (request.AutoExtension) {
        const ByteRange head{range.Begin, range.Begin + std::min<std::uint64_t>(range.Size(), NamingBytes)};
        extension = FileExtensionFor(format, ReadRange(image, head));
    }
    output.Open(extension, identity);
    written.Bytes = CopyRange(image, range.Begin, range.Size(), output);
    output.Close();
    return written;
}

} // namespace quarnet
