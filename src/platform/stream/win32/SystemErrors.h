#pragma once

// Win32 only. The file layer reports errno values on every system, so that callers test one
// set of numbers: the system's own error codes are told in those terms. The reason a message
// gives is the system's own text for its code, as Windows words it for every program.

#include "platform/error/PlatformError.h"

#include <string>
#include <string_view>

namespace quarnet {

// The errno value for a GetLastError code (EIO for one with no closer match).
int ErrnoOfSystemError(unsigned long code);
// ErrnoOfSystemError(GetLastError()).
int LastSystemErrno();

// The system's text for a GetLastError code (FormatMessageW, in the user's language), in
// UTF-8 as the program's file names are, with every trailing character of code 32 or below
// and every trailing period removed; "Error <code>" when the system has no text for it.
std::string SystemErrorText(unsigned long code);

// "Cannot <verb> file "<absolute path>". <the system's text for code>", carrying errorNumber
// for the program's own decisions: by default ErrnoOfSystemError(code), or a closer one
// where the program knows more (EISDIR for a folder the system refuses as a file).
FileErrorText SystemFileError(std::string_view verb, const std::string& fileName, unsigned long code);
FileErrorText SystemFileError(std::string_view verb, const std::string& fileName, unsigned long code, int errorNumber);
// SystemFileError for GetLastError().
FileErrorText LastSystemFileError(std::string_view verb, const std::string& fileName);

} // namespace quarnet
