#include "toolkit/win32/Application.h"
#include "toolkit/win32/WindowClass.h"


#include <windows.h>

#include <commctrl.h>
#include <objbase.h>


namespace quarnet {

TApplication* Application = nullptr;

namespace {

constexpr wchar_t ApplicationClass[] = L"QuarnetApplication";

LRESULT CALLBACK ApplicationProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Application && Application->Handle() == handle)
        return Application->Receive(message, wParam, lParam);
    return DefWindowProcW(handle, message, wParam, lParam);
}

// The window of no size, with a caption and system menu for its task-bar button and the
// program file's icon. It lies just outside the screens, so no system that maps windows of
// no size (Wine under X) shows anything of it.
HWND MakeApplicationWindow()
{
    static const wchar_t* const registered = RegisterWindowClass(
        {.Name = ApplicationClass, .Procedure = ApplicationProcedure, .ArrowCursor = false, .IconName = L"MAINICON"});
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, ApplicationClass, L"", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                           GetSystemMetrics(SM_XVIRTUALSCREEN) - 100, GetSystemMetrics(SM_YVIRTUALSCREEN) - 100, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

TApplication::TApplication()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
    comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    Application = this;
    handle_ = MakeApplicationWindow();
}

TApplication::~TApplication()
{
    DestroyForms();
    if (handle_)
        DestroyWindow(handle_);
    if (comReady_)
        CoUninitialize();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetTitle(const std::wstring& title)
{
    title_ = title;
    if (handle_)
        SetWindowTextW(handle_, title_.c_str());
}

void TApplication::Minimize()
{
    if (MainForm())
        ShowWindow(MainForm()->Handle(), SW_HIDE);
    if (handle_)
        ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore()
{
    // Restored without taking the activation, which goes to the form.
    if (handle_ && IsIconic(handle_))
        ShowWindow(handle_, SW_SHOWNOACTIVATE);
    if (MainForm())
        ShowWindow(MainForm()->Handle(), SW_SHOW);
    ActivateMainForm();
}

// The main form, or the box it waits on, takes the activation the application's window got.
void TApplication::ActivateMainForm()
{
    if (!MainForm() || !IsWindowVisible(MainForm()->Handle()))
        return;
    HWND target = GetLastActivePopup(MainForm()->Handle());
    if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target))
        target = MainForm()->Handle();
    SetActiveWindow(target);
}

std::intptr_t TApplication::Receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            Restore();
            return 0;
        case SC_CLOSE:
            if (MainForm())
                PostMessageW(MainForm()->Handle(), WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        if (MainForm())
            PostMessageW(MainForm()->Handle(), WM_CLOSE, 0, 0);
        return 0;
    case WM_SETFOCUS:
        ActivateMainForm();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            ActivateMainForm();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

int TApplication::Run()
{
    if (MainForm()) {
        // The task-bar button comes with the window; the application's window takes no activation.
        if (handle_)
            ShowWindow(handle_, SW_SHOWNOACTIVATE);
        MainForm()->Show();
    }
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, the arrow keys and Esc move through a window's controls as in a dialog.
        HWND window = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (window && IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void TApplication::Terminate()
{
    PostQuitMessage(0);
}

} // namespace quarnet
