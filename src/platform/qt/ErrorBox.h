#pragma once

#include <QString>
#include <string_view>

namespace quarnet {

// The text the error box shows for an error message: the message with a period appended,
// unless it is empty or its last byte is "." or below it (a space, for instance).
QString ErrorBoxText(std::string_view message);

// The error box: caption, error icon, the text as plain text and one OK button. Returns
// when the user has dismissed it.
void ShowErrorBox(const QString& caption, const QString& text);

} // namespace quarnet
