#include "ExtractBlock.h"

#include "FileError.h"
#include "FileIdentity.h"
#include "FileStream.h"
#include "PlatformError.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// The copy goes in pieces of this size, so its memory stays flat whatever the span.
constexpr std::size_t CopyPieceSize = 64 * 1024;

bool IsPlainFileName(std::string_view name)
{
    constexpr std::string_view Refused("\\/:\0", 4);
    return name.find_first_of(Refused) == std::string_view::npos;
}

// Creating the output would truncate the image before a byte of it is read, so an output
// that is the image under any name (the same file, a hard link, a symbolic link) is refused.
void RefuseOutputThatIsImage(const FileStream& image, const std::string& outputFileName)
{
    const std::optional<FileIdentity> output = IdentityOfName(outputFileName);
    if (output && output->SameFile(IdentityOfHandle(image.Handle())))
        throw EFCreateError(FileErrorMessage("create", outputFileName, std::string_view("The file is the image being read")));
}

// Removes an output file whose copy did not complete, unless the copy is committed.
class PartialOutput {
public:
    explicit PartialOutput(std::string fileName)
        : fileName_(std::move(fileName))
    {
    }
    ~PartialOutput()
    {
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(fileName_, ignored);
        }
    }
    PartialOutput(const PartialOutput&) = delete;
    PartialOutput& operator=(const PartialOutput&) = delete;

    void Commit() { committed_ = true; }

private:
    std::string fileName_;
    bool committed_ = false;
};

// The piece is no larger than what the file holds from the position on (but at least a
// small floor, should the file grow meanwhile): a span far past a small file's end then
// costs no large buffer.
std::size_t PieceSize(const FileStream& image, std::uint32_t pos, std::uint32_t span)
{
    constexpr std::uint64_t Floor = 4096;
    const auto size = static_cast<std::uint64_t>(image.Size());
    const std::uint64_t left = size > pos ? size - pos : 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>({span, CopyPieceSize, std::max(left, Floor)}));
}

void CopySpan(FileStream& image, std::uint32_t pos, FileStream& output, std::uint32_t span)
{
    std::vector<char> piece(PieceSize(image, pos, span));
    std::size_t left = span;
    while (left > 0) {
        const std::size_t wanted = std::min(left, piece.size());
        const std::size_t got = image.Read(piece.data(), wanted);
        output.Write(piece.data(), got);
        if (got < wanted)
            return; // the image ends before the span does
        left -= got;
    }
}

} // namespace

bool ExtractBlock(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, std::string_view name)
{
    if (!IsPlainFileName(name))
        return false;
    FileStream image = FileStream::OpenRead(imageFileName);
    image.Seek(pos);
    const std::string outputFileName = std::string(name) + ".bin";
    RefuseOutputThatIsImage(image, outputFileName);
    FileStream output = FileStream::Create(outputFileName);
    PartialOutput partial(outputFileName);
    CopySpan(image, pos, output, span);
    output.Close();
    partial.Commit();
    return true;
}
