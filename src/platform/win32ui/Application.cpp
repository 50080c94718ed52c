/*
 * Owns the program's forms and runs its message loop. The constructor readies the common controls
 * and COM and publishes the object as Application; forms are then adopted, and Run shows the main
 * one and dispatches messages until Terminate posts the quit message. Event handlers go through
 * RunHandler, which turns their exceptions into error boxes.
 */
#include "platform/win32ui/Application.h"

#include "platform/win32ui/Dialogs.h"
#include "platform/window/ErrorBoxText.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>

namespace quarnet {

TApplication* Application = nullptr;

TApplication::TApplication()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
    // Remembered because CoUninitialize must balance successful calls only, including one that
    // found COM already initialized on this thread.
    comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    Application = this;
}

TApplication::~TApplication()
{
    mainForm_ = nullptr;
    // Newest first, and before CoUninitialize, so a form's destructor still runs with COM
    // available.
    while (!forms_.empty())
        forms_.pop_back();
    if (comReady_)
        CoUninitialize();
    if (Application == this)
        Application = nullptr;
}

TForm* TApplication::Adopt(std::unique_ptr<TForm> form)
{
    TForm* adopted = form.get();
    forms_.push_back(std::move(form));
    // The first form adopted becomes the main one; later ones leave it alone.
    if (!mainForm_)
        mainForm_ = adopted;
    return adopted;
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->Show();
    MSG message{};
    // Zero means WM_QUIT and -1 an error; both end the loop, where a plain test for nonzero would
    // spin on the error.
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

void TApplication::HandleException(const std::exception& error) noexcept
{
    try {
        ShowException(error);
    } catch (const std::exception& failure) {
        // Nothing is left to show it with; the program still carries on.
        std::fprintf(stderr, "%s\n%s\n", error.what(), failure.what());
    }
}

void TApplication::ShowException(const std::exception& error)
{
    if (const std::optional<std::string> text = ErrorBoxMessage(error))
        ShowErrorBox(title_, ImageText(*text));
}

// Exceptions must not pass through the system's window procedures, so they stop here. Without an
// Application the box has an empty title, and a failure to show it is dropped.
void RunHandler(const std::function<void()>& handler) noexcept
{
    // The box comes up here, once the handler has unwound.
    try {
        handler();
    } catch (const std::exception& error) {
        if (Application) {
            Application->HandleException(error);
            return;
        }
        try {
            if (const std::optional<std::string> text = ErrorBoxMessage(error))
                ShowErrorBox(std::wstring(), ImageText(*text));
        } catch (const std::exception&) {
        }
    }
}

} // namespace quarnet
