#pragma once

#include <string>
#include <string_view>

namespace quarnet {

// How a name taken from an image (a block's name, or a file a manifest names, both held as
// their bytes) names a file on this system. Only for names FileNameRefusal lets through.
//
// On POSIX a file name is bytes, so the name is the file's name as it is, and two names
// name one file only when their bytes are equal. On Windows the programs hold file names
// as UTF-8, while an image's texts are bytes of the system's ANSI code page (as the window
// shows them): the file's name is that text, in UTF-8; and the file systems ignore case,
// so "Ab" and "aB" name one file.

// The file name (in the programs' form) that the name's bytes give.
std::string FileNameOfBlockName(std::string_view name);

// What two names share exactly when the file system takes them for one file: the bytes on
// POSIX; on Windows the text in upper case as the system compares file names (each
// character by itself, with no language's rules).
std::string BlockNameKey(std::string_view name);

} // namespace quarnet
