#pragma once

#include <string>

namespace quarnet {

// The file name made absolute against the working directory, so that it names the same
// file after a change of directory. Only "." elements before the last are dropped: ".."
// and links stay as given, since resolving them by text could name another file.
std::string AbsoluteFileName(const std::string& fileName);

// Makes the folder dir when it is missing: one level, never following a link at the name
// (a dangling one leaves the name taken, and changing to it then fails). Raises
// EPlatformError "Cannot create directory "<absolute path>". <reason>".
void MakeDirectory(const std::string& dir);

// Makes dir the working directory. Raises EPlatformError
// "Cannot change to directory "<absolute path>". <reason>".
void ChangeDirectory(const std::string& dir);

} // namespace quarnet
