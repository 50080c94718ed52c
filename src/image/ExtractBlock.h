#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Copies span bytes of the image file from pos on (fewer when the file ends sooner) into
// "<name>.bin" in the working directory, which is created or truncated. Returns false,
// opening nothing, when name holds '\', '/', ':' or a zero byte, since the name must stay
// a plain file name. Raises EFOpenError for the image, EFCreateError for the output
// (also when the output is the image itself), EReadError or EWriteError when the copy
// fails; a failed copy leaves no output file behind. ImageState is not touched.
bool ExtractBlock(const std::string& imageFileName, std::uint32_t pos, std::uint32_t span, std::string_view name);
