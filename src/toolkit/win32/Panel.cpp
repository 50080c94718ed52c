#include "toolkit/win32/Panel.h"

#include <windows.h>

namespace quarnet {

TPanel::TPanel(TWinControl* parent)
    : TWinControl(parent)
{
    // One line centred both ways (SS_CENTERIMAGE makes the text a single line), and the
    // half-sunken border: the lowered outer bevel.
    CreateHandle(L"STATIC", L"", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN);
}

void TPanel::SetCaption(const std::wstring& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    SetWindowTextW(Handle(), caption_.c_str());
}

} // namespace quarnet
