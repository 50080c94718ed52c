#pragma once

#include "toolkit/Panel.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

// The Win32 side of TPanel (toolkit/Panel.h): a STATIC with a half-sunken border.
class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);

    std::wstring Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);

private:
    std::wstring caption_;
};

} // namespace quarnet
