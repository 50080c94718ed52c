#pragma once

#include "platform/stream/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarnet {

// Told the size of each piece of a copy before the piece is written. It may raise to stop
// the copy: the new file is then discarded and the earlier file of that name stays.
using BeforeWrite = std::function<void(std::size_t)>;

// Whether a block's name can become a file name in the destination folder, never a path nor
// anything the system would take for another file (FileNameRefusal says why not).
bool IsPlainBlockName(std::string_view name);

// Copies span bytes of the image file from pos on (fewer when the file ends sooner) into
// outputFileName. The file is written in full beside its name and only then renamed over it
// (ReplacementFile): a link at the name is replaced, never followed, and a failure leaves the
// earlier file as it was. Raises EFOpenError for the image; EFCreateError for an output that
// cannot be made, that is the image itself, or that is a directory, another file that is not
// a regular file, or a file the user may not write; EReadError or EWriteError when the copy
// fails. Returns the number of bytes written. No image is touched. beforeWrite, when
// given, sees every piece before it is written.
std::uint32_t ExtractBlockTo(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, const std::string& outputFileName,
                             const BeforeWrite& beforeWrite = {});

// As ExtractBlockTo, for count bytes of the image file from offset on (fewer when the file
// ends sooner), with the same safety: a part of a block, such as its payload.
std::uint32_t ExtractRangeTo(const std::string& imageFileName, std::uint64_t offset, std::uint32_t count, const std::string& outputFileName,
                             const BeforeWrite& beforeWrite = {});

// ExtractBlockTo "<name>.bin" in the working directory. Returns false, opening nothing, when
// the name holds what would make it a path (HoldsPathCharacter). A name that the system would
// refuse or take for another file (FileNameRefusal, on Windows) raises EFCreateError
// "Cannot create file "<path>". <why>", again opening nothing.
bool ExtractBlock(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, std::string_view name);

} // namespace quarnet
