/*
 * A one-line text label on a STATIC window that keeps its designed corner and height, but widens
 * to the right when the measured caption needs more room.
 */
#include "toolkit/win32/Label.h"

#include <windows.h>

#include <algorithm>

namespace quarnet {

TLabel::TLabel(TWinControl* parent)
    : TWinControl(parent)
{
    CreateHandle(L"STATIC", L"", SS_LEFTNOWORDWRAP);
}

void TLabel::SetCaption(const std::wstring& caption)
{
    caption_ = caption;
    SetWindowTextW(Handle(), caption_.c_str());
    Place();
}

void TLabel::Place()
{
    const TBounds bounds = DesignBounds();
    int width = Scale(bounds.Width);
    if (HDC dc = GetDC(Handle())) {
        // A window's device context comes with the system's default font, so the label's own is
        // selected for measuring and the former one put back before release.
        const HGDIOBJ before = SelectObject(dc, FontHandle());
        const std::wstring shown = WithoutMnemonics(caption_);
        SIZE extent{0, 0};
        if (GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent))
            width = std::max(width, static_cast<int>(extent.cx));
        SelectObject(dc, before);
        ReleaseDC(Handle(), dc);
    }
    SetWindowPos(Handle(), nullptr, Scale(bounds.Left), Scale(bounds.Top), width, Scale(bounds.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace quarnet
