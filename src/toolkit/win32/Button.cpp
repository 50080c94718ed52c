/*
 * Wraps the system's button and subclasses it so that Return clicks it. The key procedure turns
 * the key into BM_CLICK, and Notify answers the click code by running OnClick, if one is set,
 * through RunHandler.
 */
#include "toolkit/win32/Button.h"

#include "toolkit/RunHandler.h"

#include <windows.h>

#include <commctrl.h>

namespace quarnet {

namespace {

// Return or Enter without Shift, Ctrl or Alt presses the focused button, once per press.
LRESULT CALLBACK ButtonKeys(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // A negative key state means that the key is down.
    const bool plain = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    // The dialog handling asks here with the message it is about to process; claiming Return keeps
    // it from going to the default button instead.
    if (message == WM_GETDLGCODE && lParam) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN && plain)
            return DefSubclassProc(handle, message, wParam, lParam) | DLGC_WANTMESSAGE;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN && plain) {
        // Bit 30 is set when the key was already down, so holding Return clicks once and the
        // repeats are swallowed.
        const bool repeated = (lParam & (1 << 30)) != 0;
        if (!repeated)
            SendMessageW(handle, BM_CLICK, 0, 0);
        return 0;
    }
    return DefSubclassProc(handle, message, wParam, lParam);
}

} // namespace

TButton::TButton(const std::wstring& caption, TWinControl* parent)
    : TWinControl(parent)
    , caption_(caption)
{
    CreateHandle(L"BUTTON", caption_, BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | WS_TABSTOP);
    SetWindowSubclass(Handle(), ButtonKeys, 0, 0);
}

void TButton::SetCaption(const std::wstring& caption)
{
    caption_ = caption;
    SetWindowTextW(Handle(), caption_.c_str());
}

void TButton::Notify(unsigned code)
{
    if (code == BN_CLICKED && OnClick)
        RunHandler(OnClick);
}

} // namespace quarnet
