#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace quarnet {

// The text the error box shows for an exception escaping a handler (ErrorBoxMessage), as
// Qt's text; none for the silent EAbort.
std::optional<QString> ErrorBoxText(const std::exception& error);

// The error box: caption, error icon, the text as plain text and one OK button. Returns
// when the user has dismissed it.
void ShowErrorBox(const QString& caption, const QString& text);

} // namespace quarnet
