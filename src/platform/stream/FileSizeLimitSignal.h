#pragma once

namespace quarnet {

// Under a file-size limit (RLIMIT_FSIZE) the kernel sends SIGXFSZ to a process whose
// write goes past the limit, and by default that signal ends the process on the spot.
// Ignoring it makes such a write fail with EFBIG instead, which ReplacementFile::Write
// raises as EWriteError for the default handler to show. Programs call this at start.
void IgnoreFileSizeLimitSignal();

} // namespace quarnet
