#pragma once

#include "platform/stream/FileIdentity.h"

#include <optional>

namespace quarnet {

// Standard output (descriptor 1) as the program's bytes meet it.

// True when standard output is a terminal (a console on Windows), which raw bytes could drive.
bool StandardOutputIsTerminal();

// The identity of the file standard output goes to; none for a terminal, a pipe or anything
// else that is no regular file.
std::optional<FileIdentity> IdentityOfStandardOutput();

// From now on standard output takes bytes as they are. On Windows the C library's text mode
// would turn each "\n" into "\r\n", right for text and wrong for a block's bytes; POSIX
// makes no difference.
void MakeStandardOutputBinary();

} // namespace quarnet
