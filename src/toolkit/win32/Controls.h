#pragma once

// The Win32 side of the window toolkit (toolkit/Window.h): the system's own controls,
// dialogs and message boxes. No header here includes windows.h.
#include "toolkit/win32/Application.h"
#include "toolkit/win32/ComboBox.h"
#include "toolkit/win32/Dialogs.h"
#include "toolkit/win32/Form.h"
#include "toolkit/win32/StdControls.h"
#include "toolkit/win32/WalkProgress.h"
#include "toolkit/win32/WinControl.h"
#include "toolkit/win32/WindowText.h"
