#include "toolkit/win32/GroupBox.h"

#include <windows.h>

#include <commctrl.h>

namespace quarnet {

namespace {

// The group box passes its children's notifications on to them, lets its parent choose their
// colours, and fills its inside with the parent's background, which the parent, clipping its
// children, leaves unpainted.
LRESULT CALLBACK GroupNotifications(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_COMMAND:
        if (TWinControl::RouteCommand(wParam, lParam))
            return 0;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(handle), message, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT area{};
        GetClientRect(handle, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    default:
        break;
    }
    return DefSubclassProc(handle, message, wParam, lParam);
}

} // namespace

TGroupBox::TGroupBox(const std::wstring& title, TWinControl* parent)
    : TWinControl(parent)
{
    CreateHandle(L"BUTTON", title, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    SetWindowSubclass(Handle(), GroupNotifications, 0, 0);
}

} // namespace quarnet
