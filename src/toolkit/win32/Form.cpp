/*
 * Runs a top-level window: FormProcedure finds the TForm behind a handle and hands the message to
 * Receive, which deals with closing, focus, drops and changes of DPI, or leaves it to the system.
 * The form stores its client size, and Place works out the outer window from it, so changes of
 * bounds, border or DPI all end there. Handlers given to Post, and the one for a dropped file, are
 * queued as the window's own messages and run when Receive gets them.
 */
#include "toolkit/win32/Form.h"
#include "toolkit/win32/WindowClass.h"

#include "platform/stream/win32/WideNames.h"
#include "toolkit/win32/Application.h"
#include "toolkit/win32/Picture.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace quarnet {

namespace {

constexpr wchar_t FormClass[] = L"QuarnetForm";
// DroppedMessage carries nothing, as the name waits in droppedFileName_. PostedMessage carries in
// lParam a handler that its receiver must delete.
constexpr UINT DroppedMessage = WM_APP + 1;
constexpr UINT PostedMessage = WM_APP + 2;

// WS_CLIPCHILDREN keeps the form's background from being painted over its controls.
constexpr DWORD SizeableStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD SingleStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

LRESULT CALLBACK FormProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(handle)))
        return form->Receive(message, wParam, lParam);
    return DefWindowProcW(handle, message, wParam, lParam);
}

const wchar_t* RegisteredClass()
{
    // The static makes the first form register the class; later forms reuse the result.
    static const wchar_t* const registered =
        RegisterWindowClass({.Name = FormClass, .Procedure = FormProcedure, .Style = CS_DBLCLKS, .FaceBackground = true});
    return registered;
}

int SystemColour(TColor colour)
{
    switch (colour) {
    case TColor::BtnFace:
        break;
    }
    return COLOR_BTNFACE;
}

// The ancestor of control, or control itself, whose parent is parent; null when none.
HWND ChildOn(HWND parent, HWND control)
{
    while (control && GetParent(control) != parent)
        control = GetParent(control);
    return control;
}

} // namespace

TForm::TForm()
    : TWinControl(nullptr)
{
    CreateHandle(RegisteredClass(), L"", SizeableStyle);
    // Owned by the application's window, which has the task-bar button (TApplication).
    if (Application && Application->Handle())
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Application->Handle()));
}

void TForm::Close()
{
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm::SetCaption(const std::wstring& caption)
{
    SetWindowTextW(Handle(), caption.c_str());
}

void TForm::SetIcon(std::string_view picture)
{
    const UINT dpi = Dpi();
    if (HICON big = LoadIconPicture(picture, GetSystemMetricsForDpi(SM_CXICON, dpi)))
        SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = LoadIconPicture(picture, GetSystemMetricsForDpi(SM_CXSMICON, dpi)))
        SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void TForm::SetColor(TColor colour)
{
    colour_ = colour;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TForm::SetSingleBorder()
{
    // This replaces the whole style, the visible bit included, so it belongs before Show. The new
    // border has another thickness, so Place must run again to keep the client size.
    SetWindowLongPtrW(Handle(), GWL_STYLE, SingleStyle);
    Place();
}

void TForm::SetClientBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    clientWidth_ = width;
    clientHeight_ = height;
    Place();
}

void TForm::Place()
{
    RECT frame{0, 0, Scale(clientWidth_), Scale(clientHeight_)};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
    // The rectangle grows outwards from the client area, so its left and top turn negative. With
    // 8-pixel borders and 31 above, a 400 by 300 client gives -8, -31, 408, 308: a window of 416
    // by 339.
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, Dpi());
    SetWindowPos(Handle(), nullptr, left_, top_, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::SetTabOrder(std::initializer_list<TWinControl*> controls)
{
    HWND before = nullptr;
    for (TWinControl* control : controls) {
        HWND handle = control->Handle();
        if (!firstFocus_)
            firstFocus_ = handle;
        // After the previous control, or the group that holds it, on the same parent.
        HWND after = before ? ChildOn(GetParent(handle), before) : nullptr;
        // If the previous control sits in a group box and this one on the form, this one goes
        // after the group box. If nothing earlier lies on its parent, it becomes the first there.
        SetWindowPos(handle, after ? after : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        before = handle;
    }
}

void TForm::DoCreate()
{
    if (OnCreate)
        RunHandler(OnCreate);
}

void TForm::SetAcceptFiles(bool accept)
{
    DragAcceptFiles(Handle(), accept ? TRUE : FALSE);
}

void TForm::Post(std::function<void()> handler)
{
    auto posted = std::make_unique<std::function<void()>>(std::move(handler));
    // Once queued, the handler belongs to the message, and Receive deletes it. If queuing fails,
    // it is freed here and never runs.
    if (PostMessageW(Handle(), PostedMessage, 0, reinterpret_cast<LPARAM>(posted.get())))
        posted.release();
}

void TForm::Show()
{
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
    // A remembered focus is left to WM_ACTIVATE, so showing the form again doesn't throw the user
    // back to the first control.
    if (firstFocus_ && !lastFocus_)
        SetFocus(firstFocus_);
}

void TForm::TakeDrop(void* dropped)
{
    auto* drop = static_cast<HDROP>(dropped);
    // Index 0xFFFFFFFF asks for the number of files. A drop of several files is ignored, and so is
    // a folder.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        // The length excludes the ending zero, so the buffer has one more and the resize cuts it
        // off again.
        name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            droppedFileName_ = Utf8FromWide(name);
            // The handler may bring up a box; it waits until the drop is over.
            PostMessageW(Handle(), DroppedMessage, 0, 0);
        }
    }
    DragFinish(drop);
}

std::intptr_t TForm::Receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (RouteCommand(wParam, lParam))
            return 0;
        break;
    case WM_DRAWITEM:
        if (RouteDrawItem(lParam))
            return TRUE;
        break;
    case WM_ERASEBKGND: {
        RECT area{};
        GetClientRect(Handle(), &area);
        // The brush belongs to the system and must not be deleted. Returning 1 says the background
        // is done.
        FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(SystemColour(colour_)));
        return 1;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits itself, so they are masked off: 0xF022 still counts as
        // SC_MINIMIZE, 0xF020.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm() == this && Application->Handle()) {
            Application->Minimize();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing only hides the form. Passing the message on would destroy the window.
        ShowWindow(Handle(), SW_HIDE);
        if (Application && Application->MainForm() == this)
            Application->Terminate();
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it when the window was left.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else if (lastFocus_ && IsWindow(lastFocus_)) {
            // The default handling would put the focus on the form itself, hence the return.
            // IsWindow guards against a control destroyed in the meantime.
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_DROPFILES:
        TakeDrop(reinterpret_cast<void*>(wParam));
        return 0;
    case DroppedMessage:
        if (OnDragDrop)
            RunHandler(OnDragDrop);
        return 0;
    case PostedMessage: {
        // Takes back the ownership that Post gave up, so the handler is freed even if running it
        // throws.
        const std::unique_ptr<std::function<void()>> posted(reinterpret_cast<std::function<void()>*>(lParam));
        RunHandler(*posted);
        return 0;
    }
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Only the suggested corner is used; Place works out the size from the client size.
        left_ = suggested->left;
        top_ = suggested->top;
        ApplyDpi();
        Place();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

} // namespace quarnet
