#pragma once

namespace quarnet {

// How the system names an open file: a descriptor on POSIX, a HANDLE on Windows. Held by
// FileStream, asked for a file's identity, mapped and watched; nothing else is done with it.
#ifdef _WIN32
using FileHandle = void*;
inline const FileHandle NoFileHandle = reinterpret_cast<FileHandle>(static_cast<long long>(-1));
#else
using FileHandle = int;
inline constexpr FileHandle NoFileHandle = -1;
#endif

} // namespace quarnet
