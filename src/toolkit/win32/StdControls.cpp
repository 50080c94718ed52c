/*
 * Wraps the system's STATIC and BUTTON windows as a label, a panel, a push button, a group box and
 * an image. Constructors create the window through CreateHandle; the button and the group box then
 * install a subclass procedure, the image does so when a picture is loaded. Those procedures take
 * the few messages that need other treatment and hand the rest to DefSubclassProc. Label, panel
 * and button keep their caption in the object and pass changes on to the window.
 */
#include "toolkit/win32/StdControls.h"

#include "toolkit/win32/Application.h"
#include "toolkit/win32/Picture.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

namespace quarnet {

namespace {

// Return or Enter without Shift, Ctrl or Alt presses the focused button, once per press.
LRESULT CALLBACK ButtonKeys(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // GetKeyState is negative while a key is down, so all three must be non-negative.
    const bool plain = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    // Dialog keyboard handling passes the pending message in lParam, or null for a general query.
    // Claiming the message here keeps Return from going to the default button, so it arrives below
    // as WM_KEYDOWN.
    if (message == WM_GETDLGCODE && lParam) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN && plain)
            return DefSubclassProc(handle, message, wParam, lParam) | DLGC_WANTMESSAGE;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN && plain) {
        // Bit 30 tells that the key was already down, as in auto-repeat. Repeats are swallowed
        // too, without a click.
        const bool repeated = (lParam & (1 << 30)) != 0;
        if (!repeated)
            SendMessageW(handle, BM_CLICK, 0, 0);
        return 0;
    }
    return DefSubclassProc(handle, message, wParam, lParam);
}

// The group box passes its children's notifications on to them, lets its parent choose their
// colours, and fills its inside with the parent's background, which the parent, clipping its
// children, leaves unpainted.
LRESULT CALLBACK GroupNotifications(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_COMMAND:
        // Children send WM_COMMAND to their direct parent, which is this box; what is not routed
        // falls through to the default handling.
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

// The picture unscaled at the top-left corner, the rest of the place in the parent's
// background; the system's SS_BITMAP would size the control to the picture, and Wine's
// stretches the picture to the control.
LRESULT CALLBACK PictureAtCorner(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR picture)
{
    // Reports the background as erased, since WM_PAINT fills the whole area itself; erasing first
    // would only add flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return DefSubclassProc(handle, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(handle, &paint);
    RECT area{};
    GetClientRect(handle, &area);
    // The parent is asked as for an ordinary STATIC, so its choice of background holds here too.
    // The brush stays the parent's and is not deleted.
    auto* brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(handle), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(handle)));
    FillRect(dc, &area, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    BITMAP size{};
    // With no bitmap, or a handle GetObjectW does not accept, only the background is drawn.
    if (picture && GetObjectW(reinterpret_cast<HBITMAP>(picture), sizeof(size), &size)) {
        HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ before = SelectObject(source, reinterpret_cast<HBITMAP>(picture));
        BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        // A bitmap still selected into a device context cannot be deleted, so it is taken out
        // before the context goes.
        SelectObject(source, before);
        DeleteDC(source);
    }
    EndPaint(handle, &paint);
    return 0;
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
    // The width depends on the caption, so the label is placed anew after each change.
    Place();
}

void TLabel::Place()
{
    const TBounds bounds = DesignBounds();
    int width = Scale(bounds.Width);
    if (HDC dc = GetDC(Handle())) {
        const HGDIOBJ before = SelectObject(dc, FontHandle());
        const std::wstring shown = WithoutMnemonics(caption_);
        SIZE extent{0, 0};
        // The designed width is a minimum: if it scales to 150, a text of 170 gives 170 and one of
        // 90 leaves 150. If measuring fails, the scaled width stands.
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
    // An unchanged caption returns early, which spares the window a repaint when the same text is
    // set repeatedly.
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
    // BM_CLICK, sent for Return, makes the button issue the same BN_CLICKED as the mouse does.
    // Other codes, and a click with no handler set, do nothing.
    if (code == BN_CLICKED && OnClick)
        RunHandler(OnClick);
}

TGroupBox::TGroupBox(const std::wstring& title, TWinControl* parent)
    : TWinControl(parent)
{
    // WS_EX_CONTROLPARENT lets Tab navigation enter the box's children, and WS_CLIPCHILDREN keeps
    // the background fill from painting over them.
    CreateHandle(L"BUTTON", title, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    SetWindowSubclass(Handle(), GroupNotifications, 0, 0);
}

TImage::TImage(TWinControl* parent)
    : TWinControl(parent)
{
    CreateHandle(L"STATIC", L"", SS_LEFT);
}

TImage::~TImage()
{
    if (picture_)
        DeleteObject(static_cast<HBITMAP>(picture_));
}

void TImage::LoadPicture(std::string_view name)
{
    // Loading comes first because it can throw; the old picture then stays shown and owned.
    HBITMAP picture = LoadBitmapPicture(name);
    // Installing the same procedure and id again only replaces the reference data, so painting
    // moves to the new bitmap before the old one is deleted.
    SetWindowSubclass(Handle(), PictureAtCorner, 0, reinterpret_cast<DWORD_PTR>(picture));
    if (picture_)
        DeleteObject(static_cast<HBITMAP>(picture_));
    picture_ = picture;
    InvalidateRect(Handle(), nullptr, TRUE);
}

} // namespace quarnet
