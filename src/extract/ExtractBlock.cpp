#include "extract/ExtractBlock.h"

#include "platform/stream/BlockNameFiles.h"
#include "platform/stream/FileError.h"
#include "platform/stream/FileIdentity.h"
#include "platform/stream/FileNames.h"
#include "platform/stream/FileStream.h"
#include "platform/stream/OutputIsInput.h"
#include "platform/stream/ReplacementFile.h"
#include "platform/stream/WorkingDirectory.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quarnet {

namespace {

// The copy goes in pieces of this size, so its memory stays flat whatever the span.
constexpr std::size_t CopyPieceSize = 64 * 1024;

// The piece is no larger than what the file holds from the position on (but at least a
// small floor, should the file grow meanwhile): a span far past a small file's end then
// costs no large buffer.
std::size_t PieceSize(const FileStream& image, std::uint64_t pos, std::uint32_t span)
{
    constexpr std::uint64_t Floor = 4096;
    const auto size = static_cast<std::uint64_t>(image.Size());
    const std::uint64_t left = size > pos ? size - pos : 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>({span, CopyPieceSize, std::max(left, Floor)}));
}

// Returns the number of bytes copied.
std::uint32_t CopySpan(FileStream& image, std::uint64_t pos, ReplacementFile& output, std::uint32_t span,
                       const BeforeWrite& beforeWrite)
{
    std::vector<char> piece(PieceSize(image, pos, span));
    std::size_t left = span;
    while (left > 0) {
        const std::size_t wanted = std::min(left, piece.size());
        const std::size_t got = image.Read(piece.data(), wanted);
        if (beforeWrite && got > 0)
            beforeWrite(got);
        output.Write(piece.data(), got);
        left -= got;
        if (got < wanted)
            break; // the image ends before the span does
    }
    return static_cast<std::uint32_t>(span - left);
}

// The file-creation error for a block file whose name the system would refuse, with why as
// its reason. The path is the working directory's joined with the name by hand: the system's
// own expansion of "CON.bin" names the device.
[[noreturn]] void RaiseRefusedName(const std::string& fileName, std::string_view refusal)
{
    std::string reason(refusal);
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    const std::string path = AbsoluteFileName(fileName);
    throw EFCreateError(FileErrorText{"Cannot create file \"" + path + "\". " + reason, path, 0});
}

} // namespace

bool IsPlainBlockName(std::string_view name)
{
    return FileNameRefusal(name).empty();
}

std::uint32_t ExtractBlockTo(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, const std::string& outputFileName,
                             const BeforeWrite& beforeWrite)
{
    return ExtractRangeTo(imageFileName, pos, span, outputFileName, beforeWrite);
}

std::uint32_t ExtractRangeTo(const std::string& imageFileName, std::uint64_t offset, std::uint32_t count, const std::string& outputFileName,
                             const BeforeWrite& beforeWrite)
{
    FileStream image = FileStream::OpenRead(imageFileName);
    image.Seek(offset);
    RefuseOutputThatIsInput(outputFileName, ImageBeingRead(IdentityOfHandle(image.Handle())));
    ReplacementFile output(outputFileName);
    const std::uint32_t copied = CopySpan(image, offset, output, count, beforeWrite);
    output.Commit();
    return copied;
}

bool ExtractBlock(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, std::string_view name)
{
    if (HoldsPathCharacter(name))
        return false;
    const std::string fileName = std::string(name) + ".bin";
    if (const std::string_view refusal = FileNameRefusal(name); !refusal.empty())
        RaiseRefusedName(FileNameOfBlockName(fileName), refusal);
    ExtractBlockTo(imageFileName, pos, span, FileNameOfBlockName(fileName));
    return true;
}

} // namespace quarnet
