#pragma once

#include <string>

namespace quarnet {

// The error box: error icon, the message (UTF-8, control characters as their pictures) as plain
// text, one OK button, captioned by the application's title (by the program's name when no
// application object lives). Returns when the user has dismissed it. Each side has its own.
void ShowErrorMessage(const std::string& message);

} // namespace quarnet
