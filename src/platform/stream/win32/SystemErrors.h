#pragma once

// Win32 only. The file layer reports errno values on every system, so that messages read
// as they do on POSIX ("No such file or directory") and callers test one set of numbers:
// the system's own error codes are told in those terms.

namespace quarnet {

// The errno value for a GetLastError code (EIO for one with no closer match).
int ErrnoOfSystemError(unsigned long code);
// ErrnoOfSystemError(GetLastError()).
int LastSystemErrno();

} // namespace quarnet
