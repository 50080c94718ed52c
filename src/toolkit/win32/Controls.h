#pragma once

// The Win32 side of the window toolkit (toolkit/Window.h): the system's own controls,
// dialogs and message boxes. No header here includes windows.h.
#include "toolkit/win32/Application.h"
#include "toolkit/win32/Button.h"
#include "toolkit/win32/ComboBox.h"
#include "toolkit/win32/ErrorBox.h"
#include "toolkit/win32/Form.h"
#include "toolkit/win32/GroupBox.h"
#include "toolkit/win32/Image.h"
#include "toolkit/win32/Label.h"
#include "toolkit/win32/MessageBox.h"
#include "toolkit/win32/OpenDialog.h"
#include "toolkit/win32/Panel.h"
#include "toolkit/win32/WalkProgress.h"
#include "toolkit/win32/WinControl.h"
#include "toolkit/win32/WindowText.h"
