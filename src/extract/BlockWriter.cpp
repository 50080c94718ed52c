/*
 * Sends each block through WritePart into its own PartFile and tells the report how it went. The
 * first out-of-room failure is kept, and from then on Write only counts the files it skips. Finish
 * therefore belongs after the last Write, when that count is complete.
 */
#include "extract/BlockWriter.h"

#include "image/ByteRange.h"
#include "platform/stream/FileError.h"

#include <utility>

namespace quarnet {

BlockWriter::BlockWriter(const std::string& imageFileName, const PartRequest& request, WriteLimits limits,
                         BlockWriteReport& report, WorkProgress& progress)
    : imageFileName_(imageFileName)
    , request_(request)
    , limits_(std::move(limits))
    , report_(report)
    , progress_(progress)
{
}

bool BlockWriter::Write(const BlockHeader& header, std::string_view blockName, const std::string& fileName)
{
    if (firstFailure_) {
        ++notWritten_;
        return false;
    }
    // Advanced before the attempt, so a file that fails still counts as done.
    if (!request_.Unpack)
        progress_.Advance(1);
    // Cuts the four characters of ".bin", since PartFile appends the chosen extension: "boot.bin"
    // becomes "boot", then perhaps "boot.gz".
    PartFile file(fileName.substr(0, fileName.size() - 4), limits_.StartFile, [this](std::size_t bytes) {
        // The limit comes first: a piece it refuses by raising never reaches the progress.
        if (limits_.Take)
            limits_.Take(bytes);
        if (request_.Unpack)
            progress_.Advance(bytes);
    });
    try {
        const PartWritten written = WritePart(imageFileName_, header.Pos, header.Span, request_, file);
        report_.Wrote(file.FileName(), header, written);
        if (SpanShorterThanStep(header))
            report_.SpanShorterThanStep(file.FileName(), blockName, header);
        return true;
    } catch (const EUnpackError& error) {
        report_.NotUnpacked(blockName, header.Pos, error);
    } catch (const EFCreateError& error) {
        Failed(error);
    } catch (const EWriteError& error) {
        Failed(error);
    }
    return false;
}

void BlockWriter::Finish() const
{
    if (firstFailure_)
        report_.Stopped(*firstFailure_, notWritten_);
}

void BlockWriter::Failed(const EPlatformError& error)
{
    // A write that failed for want of room: no later file can succeed.
    if (!IsOutOfRoomError(error.ErrorNumber())) {
        report_.NotWritten(error);
        return;
    }
    firstFailure_.emplace(error);
    // The failing file counts too: with four more after it, Finish reports 5.
    ++notWritten_;
}

} // namespace quarnet
