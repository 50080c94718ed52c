/*
 * Wraps the system's static, button and group box windows as controls. Each constructor creates
 * its window, and later calls keep the stored caption or picture in step with it. Clicks reach the
 * parent as WM_COMMAND; a group box routes those of its children onward, and TButton::Notify runs
 * OnClick through RunHandler. Subclass procedures add what the system classes lack: pressing by
 * Enter and that routing.
 */
#include "platform/win32ui/StdControls.h"

#include "platform/win32ui/Application.h"
#include "platform/win32ui/Picture.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

namespace quarnet {

namespace {

// Return or Enter without Shift, Ctrl or Alt presses the focused button, once per press.
LRESULT CALLBACK ButtonKeys(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const bool plain = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    // The dialog key handling in TApplication::Run asks this before it acts on a key. Claiming
    // Enter makes it arrive below as WM_KEYDOWN; lParam is null when the question concerns no
    // particular message.
    if (message == WM_GETDLGCODE && lParam) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN && plain)
            return DLGC_WANTMESSAGE;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN && plain) {
        // Bit 30 tells that the key was already down, so holding Enter clicks once. Repeats are
        // still swallowed.
        const bool repeated = (lParam & (1 << 30)) != 0;
        if (!repeated)
            SendMessageW(handle, BM_CLICK, 0, 0);
        return 0;
    }
    return DefSubclassProc(handle, message, wParam, lParam);
}

// The group box passes its children's notifications on to them.
LRESULT CALLBACK GroupNotifications(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_COMMAND && TWinControl::RouteCommand(wParam, lParam))
        return 0;
    return DefSubclassProc(handle, message, wParam, lParam);
}

} // namespace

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

// The design width is a minimum: a label scaled to 100 pixels whose text measures 130 becomes 130
// wide, so a long caption is not cut. If measuring fails, the design width stands.
void TLabel::Place()
{
    const TBounds bounds = DesignBounds();
    int width = Scale(bounds.Width);
    if (HDC dc = GetDC(Handle())) {
        // The device context starts with the system's default font, so the control's own is
        // selected for a true measure, and the former one put back before release.
        const HGDIOBJ before = SelectObject(dc, FontHandle());
        // Marks take no room on screen: "&Open" is measured as "Open".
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

TPanel::TPanel(TWinControl* parent)
    : TWinControl(parent)
{
    // One line centred both ways (SS_CENTERIMAGE makes the text a single line), and the
    // half-sunken border: the lowered outer bevel.
    CreateHandle(L"STATIC", L"", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN);
}

void TPanel::SetCaption(const std::wstring& caption)
{
    // An unchanged caption is not set again, which spares a redraw when the same text is set
    // repeatedly.
    if (caption == caption_)
        return;
    caption_ = caption;
    SetWindowTextW(Handle(), caption_.c_str());
}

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

TGroupBox::TGroupBox(const std::wstring& title, TWinControl* parent)
    : TWinControl(parent)
{
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside the box, and WS_CLIPCHILDREN keeps
    // the box from painting over them.
    CreateHandle(L"BUTTON", title, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    SetWindowSubclass(Handle(), GroupNotifications, 0, 0);
}

TImage::TImage(TWinControl* parent)
    : TWinControl(parent)
{
    CreateHandle(L"STATIC", L"", SS_BITMAP);
}

// The static control does not free a bitmap given to it, so the image owns its picture and deletes
// it.
TImage::~TImage()
{
    if (picture_)
        DeleteObject(static_cast<HBITMAP>(picture_));
}

void TImage::LoadPicture(std::string_view name)
{
    HBITMAP picture = LoadBitmapPicture(name);
    // The control takes the new picture before the old one is deleted, so it never refers to a
    // deleted bitmap.
    SendMessageW(Handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    if (picture_)
        DeleteObject(static_cast<HBITMAP>(picture_));
    picture_ = picture;
    // The control fits itself to the picture; it keeps its design size instead.
    Place();
}

} // namespace quarnet
