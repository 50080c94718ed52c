#include "toolkit/win32/Image.h"

#include "toolkit/win32/Picture.h"

#include <windows.h>

#include <commctrl.h>

namespace quarnet {

namespace {

// The picture unscaled at the top-left corner, the rest of the place in the parent's
// background; the system's SS_BITMAP would size the control to the picture, and Wine's
// stretches the picture to the control.
LRESULT CALLBACK PictureAtCorner(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR picture)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return DefSubclassProc(handle, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(handle, &paint);
    RECT area{};
    GetClientRect(handle, &area);
    auto* brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(handle), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(handle)));
    FillRect(dc, &area, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    BITMAP size{};
    if (picture && GetObjectW(reinterpret_cast<HBITMAP>(picture), sizeof(size), &size)) {
        HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ before = SelectObject(source, reinterpret_cast<HBITMAP>(picture));
        BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, before);
        DeleteDC(source);
    }
    EndPaint(handle, &paint);
    return 0;
}

} // namespace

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
    HBITMAP picture = LoadBitmapPicture(name);
    SetWindowSubclass(Handle(), PictureAtCorner, 0, reinterpret_cast<DWORD_PTR>(picture));
    if (picture_)
        DeleteObject(static_cast<HBITMAP>(picture_));
    picture_ = picture;
    InvalidateRect(Handle(), nullptr, TRUE);
}

} // namespace quarnet
