#pragma once

// The Win32 side of the window layer (platform/window/Window.h): the system's own controls,
// dialogs and message boxes. No header here includes windows.h.
#include "platform/win32ui/Application.h"
#include "platform/win32ui/ComboBox.h"
#include "platform/win32ui/Dialogs.h"
#include "platform/win32ui/Form.h"
#include "platform/win32ui/StdControls.h"
#include "platform/win32ui/WalkProgress.h"
#include "platform/win32ui/WinControl.h"
#include "platform/win32ui/WindowText.h"
