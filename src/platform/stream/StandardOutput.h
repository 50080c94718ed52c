#pragma once

#include "platform/stream/FileIdentity.h"

#include <optional>

namespace quarnet {

// Standard output (descriptor 1) as the program's bytes meet it.

// The identity of the file standard output goes to; none for a terminal, a pipe or anything
// else that is no regular file.
std::optional<FileIdentity> IdentityOfStandardOutput();

// Called first thing by a program: a standard stream that was closed (">&-") gets a
// descriptor of /dev/null that cannot be written (for standard input, read), so no file the
// program opens takes its number, and a write to it fails as a write to a closed stream
// does (EBADF). On Windows nothing is done: a file never takes the number of a stream.
void ReserveStandardStreams();

// From now on standard output takes bytes as they are. On Windows the C library's text mode
// would turn each "\n" into "\r\n", right for text and wrong for a block's bytes; POSIX
// makes no difference.
void MakeStandardOutputBinary();

} // namespace quarnet
