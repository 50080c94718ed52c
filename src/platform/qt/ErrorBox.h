#pragma once

#include <QString>
#include <string_view>

namespace quarnet {

// The text the error box shows for an error message (ErrorBoxBytes), as Qt's text.
QString ErrorBoxText(std::string_view message);

// The error box: caption, error icon, the text as plain text and one OK button. Returns
// when the user has dismissed it.
void ShowErrorBox(const QString& caption, const QString& text);

} // namespace quarnet
