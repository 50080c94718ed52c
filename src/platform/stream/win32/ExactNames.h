#pragma once

// Win32 only. Wine, on a Linux file system (which tells case apart), looks each name that
// does not exist up again through the whole folder, for the name in another case (ntdll's
// find_file_in_dir reads the folder with readdir, and for 8.3 names asks for short names
// too): making n files in one folder reads it n times over. Names in Wine's Unix namespace
// ("\\?\unix\tmp\out\x.bin") it looks up as they are, case told apart, and reads no folder.
// Windows itself keeps a folder's names in an index and has no such namespace.

#include <string>
#include <windows.h>

namespace quarnet {

// The name by which to make new files in the folder that folder is open on, named path:
// under Wine, the folder's name in Wine's Unix namespace, when that opens the very folder
// held (the same volume and file index); otherwise, and on Windows, path itself. Under Wine a
// file made through it is made even where a name differing only in case is there already.
std::string FolderNameForNewFiles(HANDLE folder, const std::string& path);

} // namespace quarnet
