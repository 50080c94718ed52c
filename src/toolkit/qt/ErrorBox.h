#pragma once

#include "toolkit/ErrorBox.h"

#include <QString>

namespace quarnet {

// The error box: caption, error icon, the text as plain text and one OK button. Returns
// when the user has dismissed it.
void ShowErrorBox(const QString& caption, const QString& text);

} // namespace quarnet
