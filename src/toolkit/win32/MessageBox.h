#pragma once

#include "toolkit/MessageBox.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

// The Win32 side of the plain message box (toolkit/MessageBox.h): the system's MessageBoxW.
void ShowMessage(const std::wstring& text);

// The owner of a modal box: the program's active window, which the box disables meanwhile.
HWND__* BoxOwner();

} // namespace quarnet
