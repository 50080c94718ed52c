#pragma once

#include "platform/error/PlatformError.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnet {

// A file that cannot be opened for reading.
class EFOpenError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A file that cannot be created or truncated for writing.
class EFCreateError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A read that fails for a reason other than the file ending.
class EReadError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A write or close that fails or comes up short.
class EWriteError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A reason text with every trailing character of code 32 or below and every trailing
// period removed.
std::string TrimReasonText(std::string text);

// The system's text for an errno value, trimmed.
std::string ReasonText(int errorNumber);

// Why something that is not a regular file cannot be read or replaced as one: "Is a
// directory" or "Not a regular file".
std::string NonRegularFileReason(bool directory);

// Writes all count bytes to the C library's file descriptor (standard output is 1), going
// on after a signal interrupts a write. 0 on success, else the errno of the failure (ENOSPC
// for a write that makes no progress).
int WriteAll(int descriptor, const void* bytes, std::size_t count) noexcept;

// Whether an errno value says the disk or the user's quota of it is full.
bool IsOutOfRoomError(int errorNumber);

// The absolute, lexically normalised form of a file name, as error messages show it.
std::string ExpandFileName(const std::string& fileName);

// "Cannot <verb> file "<absolute path>". <reason>", with that path.
FileErrorText FileErrorMessage(std::string_view verb, const std::string& fileName, int errorNumber);
FileErrorText FileErrorMessage(std::string_view verb, const std::string& fileName, std::string_view reason);

} // namespace quarnet
