#include "toolkit/win32/WalkProgress.h"
#include "toolkit/win32/WindowClass.h"

#include "toolkit/win32/Application.h"

#include <windows.h>

#include <commctrl.h>

namespace quarnet {

namespace {

constexpr wchar_t BoxClass[] = L"QuarnetWalkProgress";

LRESULT CALLBACK BoxProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* progress = reinterpret_cast<TWalkProgress*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (progress && (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL))) {
        progress->Cancel();
        return 0;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

} // namespace

TWalkProgress::TWalkProgress(TWinControl* owner, const std::wstring& label)
    : owner_(owner ? owner->Handle() : nullptr)
    , font_(owner ? owner->FontHandle() : nullptr)
    , label_(label)
{
}

TWalkProgress::~TWalkProgress()
{
    if (box_) {
        // The owner takes input again before the box goes, so it gets the activation back.
        if (owner_)
            EnableWindow(owner_, TRUE);
        DestroyWindow(box_);
    }
}

void TWalkProgress::Serve()
{
    // Before the box is up, only painting and the system's own messages; then everything, as
    // the box keeps the window from taking input.
    const UINT which = box_ ? 0 : (PM_QS_PAINT | PM_QS_SENDMESSAGE);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | which)) {
        if (message.message == WM_QUIT) {
            // The main loop still has to see it.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Esc cancels wherever the keyboard is: the window that had it when the box came
        // up may keep it, disabled as it is, where no window manager moves it to the box.
        if (box_ && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            cancelled_ = true;
            continue;
        }
        if (box_ && IsDialogMessageW(box_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TWalkProgress::ShowBox()
{
    static const wchar_t* const registered =
        RegisterWindowClass({.Name = BoxClass, .Procedure = BoxProcedure, .FaceBackground = true});
    if (!registered)
        return;
    const UINT dpi = owner_ ? GetDpiForWindow(owner_) : 96;
    const auto scale = [dpi](int length) { return MulDiv(length, static_cast<int>(dpi), 96); };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame{0, 0, scale(300), scale(100)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_DLGMODALFRAME, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner_)
        GetWindowRect(owner_, &over);
    const std::wstring caption = Application ? Application->Title() : std::wstring();
    box_ = CreateWindowExW(WS_EX_DLGMODALFRAME, BoxClass, caption.c_str(), style,
                           over.left + (over.right - over.left - width) / 2, over.top + (over.bottom - over.top - height) / 2,
                           width, height, owner_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!box_)
        return;
    SetWindowLongPtrW(box_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const auto child = [&](const wchar_t* className, const wchar_t* text, DWORD childStyle, int left, int top, int w, int h,
                           int id) {
        HWND made = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | childStyle, scale(left), scale(top), scale(w),
                                    scale(h), box_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
        if (made && font_)
            SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        return made;
    };
    child(L"STATIC", label_.c_str(), SS_LEFT | SS_NOPREFIX, 12, 12, 276, 16, -1);
    HWND bar = child(PROGRESS_CLASSW, L"", PBS_MARQUEE, 12, 36, 276, 16, -1);
    SendMessageW(bar, PBM_SETMARQUEE, TRUE, 30);
    HWND cancel = child(L"BUTTON", L"Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, 112, 64, 75, 25, IDCANCEL);
    if (owner_)
        EnableWindow(owner_, FALSE);
    ShowWindow(box_, SW_SHOW);
    SetActiveWindow(box_);
    SetFocus(cancel);
}

} // namespace quarnet
