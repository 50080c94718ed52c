#pragma once

#include "toolkit/ErrorBox.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

// The error box: caption, error icon, the text and one OK button.
void ShowErrorBox(const std::wstring& caption, const std::wstring& text);

} // namespace quarnet
