#pragma once

#include "platform/stream/FolderRoom.h"
#include "platform/error/PlatformError.h"

#include "extract/ExtractPlan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace quarnet {

// The most bytes one extract writes unless --max-bytes says otherwise: far more than any
// real image's blocks, far less than a hostile chain of overlapping blocks asks for.
inline constexpr std::uint64_t DefaultMaxExtractBytes = std::uint64_t{1} << 30;

// The most files one extract writes unless --max-files says otherwise: more than any real
// image has blocks, far fewer than a dense chain of tiny blocks asks for.
inline constexpr std::uint64_t DefaultMaxExtractFiles = 10000;

// A write stopped at a limit; what() is the whole message.
class EWriteLimit : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// The limits of one extract, held both to its plan and to what it actually writes: an image
// replaced after the plan must not write past them. Bytes count against maxBytes; files
// against maxFiles and the free files; the disk the files take, each rounded up to whole
// blocks, against the free bytes.
class WriteBudget {
public:
    WriteBudget(std::uint64_t maxBytes, std::uint64_t maxFiles, const FolderRoom& room);

    std::uint64_t BlockSize() const { return room_.BlockSize; }

    // Why the planned files must not be written; none when they may.
    std::optional<std::string> RefusePlan(const WriteTally& planned) const;

    // Before the file fileName is made. Raises EWriteLimit when one more file, or its first
    // block, would pass a limit.
    void StartFile(const std::string& fileName);
    // As StartFile, for a stream whose bytes go out as they come (standard output): a limit
    // then stops it after the bytes already written, and its message says they stay.
    void StartStream(const std::string& name);
    // Before bytes more of the file are written. Raises EWriteLimit when they would pass a limit.
    void Take(std::size_t bytes);

    // Files started so far.
    std::uint64_t Files() const { return used_.Files; }

private:
    [[noreturn]] void Stop(const std::string& limit) const;

    std::uint64_t maxBytes_;
    std::uint64_t maxFiles_;
    FolderRoom room_;
    WriteTally used_;
    std::string file_;               // the file being written
    std::uint64_t fileBytes_ = 0;    // its bytes so far
    bool stream_ = false;            // it is a stream: its bytes so far are out
};

} // namespace quarnet
