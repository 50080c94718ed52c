#pragma once

#include "toolkit/GroupBox.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

// The Win32 side of TGroupBox (toolkit/GroupBox.h): a BUTTON of BS_GROUPBOX whose children's
// notifications reach them.
class TGroupBox : public TWinControl {
public:
    TGroupBox(const std::wstring& title, TWinControl* parent);
};

} // namespace quarnet
