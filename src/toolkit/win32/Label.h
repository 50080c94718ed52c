#pragma once

#include "toolkit/Label.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

// The Win32 side of TLabel (toolkit/Label.h): a STATIC.
class TLabel : public TWinControl {
public:
    explicit TLabel(TWinControl* parent);

    void SetCaption(const std::wstring& caption);

protected:
    void Place() override;
    void FontChanged() override { Place(); }

private:
    std::wstring caption_;
};

} // namespace quarnet
