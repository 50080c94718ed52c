#pragma once

#include "extract/ExtractPart.h"
#include "formats/StreamDecoder.h"
#include "image/ImageLayout.h"
#include "image/WorkProgress.h"
#include "platform/error/PlatformError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarnet {

// What a BlockWriter tells as it goes; the program words it.
class BlockWriteReport {
public:
    virtual ~BlockWriteReport() = default;
    // The file fileName (its whole name, extension chosen) was written from the block of
    // that header.
    virtual void Wrote(const std::string& fileName, const BlockHeader& header, const PartWritten& written) = 0;
    // The block's span is shorter than its step (SpanShorterThanStep: a span of 0, and the
    // walk steps past it by its length): its file holds what its span gives, as Save Block
    // writes it, not the step bytes the chain holds up to the next header.
    virtual void SpanShorterThanStep(const std::string& fileName, std::string_view blockName, const BlockHeader& header) = 0;
    // The compressed payload of the block at pos could not be decoded; no file was written.
    virtual void NotUnpacked(std::string_view blockName, std::uint32_t pos, const EUnpackError& error) = 0;
    // A file could not be made or written, for another reason than a full destination; the
    // other files are still written.
    virtual void NotWritten(const EPlatformError& error) = 0;
    // The destination filled up (or the quota ran out): firstFailure stopped the writing, and
    // notWritten files were not written, the one it failed included.
    virtual void Stopped(const EPlatformError& firstFailure, std::uint64_t notWritten) = 0;
};

// The limits each file is held to as it is written: StartFile sees the file's name before
// it is made, Take each piece's size before it is written; either may raise to stop (the
// file is then not kept and the error passes through Write).
struct WriteLimits {
    std::function<void(const std::string&)> StartFile;
    BeforeWrite Take;
};

// Writes block files one by one (WritePart). A file that cannot be written is reported and
// the others are still written, so that one bad name costs only its own file; but once the
// destination is full (or the quota spent), no file is tried again, and Finish reports the
// first failure and how many files were not written. Progress counts the files done, or,
// unpacking, the bytes unpacked.
class BlockWriter {
public:
    BlockWriter(const std::string& imageFileName, const PartRequest& request, WriteLimits limits,
                BlockWriteReport& report, WorkProgress& progress);

    // Writes the part of the block whose header is at pos to fileName (NAME.bin: the
    // extension is chosen once the content is known) and reports it. False when the file was
    // not written. What the limits raise passes through, leaving no file behind.
    bool Write(const BlockHeader& header, std::string_view blockName, const std::string& fileName);

    // Reports the failure that stopped the writing, if one did.
    void Finish() const;

private:
    void Failed(const EPlatformError& error);

    const std::string& imageFileName_;
    PartRequest request_;
    WriteLimits limits_;
    BlockWriteReport& report_;
    WorkProgress& progress_;
    std::optional<EPlatformError> firstFailure_; // the full destination's, once one came
    std::uint64_t notWritten_ = 0;
};

} // namespace quarnet
