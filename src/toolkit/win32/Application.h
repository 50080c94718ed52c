#pragma once

#include "toolkit/Application.h"
#include "toolkit/RunHandler.h"
#include "toolkit/win32/Form.h"

#include <cstdint>
#include <string>

namespace quarnet {

// The Win32 side of TApplication (toolkit/Application.h: the contract and what both sides
// share). It readies the system's common controls (version 6, as the manifest asks) and COM,
// which reads the pictures, for this thread.
//
// Its window (Handle) carries the title: a window of no size that owns the forms, so that the
// task-bar button, which shows an unowned window's text, reads the title, whatever the main
// form's caption. Minimising the main form minimises the application (the form hides, the
// button stays); restoring the button shows the form again, and activating it activates the
// form, or the box the form waits on.
class TApplication : public TCustomApplication<TForm> {
public:
    TApplication();
    ~TApplication();

    std::wstring Title() const { return title_; }
    void SetTitle(const std::wstring& title);

    // The application's window, which owns the forms and carries the title.
    HWND__* Handle() const { return handle_; }
    // Hides the main form and minimises the application's window to its task-bar button.
    void Minimize();
    // Shows the main form again, active, once the application's window is restored.
    void Restore();
    // The application window's messages, from its window procedure.
    std::intptr_t Receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    int Run();
    void Terminate();

private:
    void ActivateMainForm();

    std::wstring title_;
    HWND__* handle_ = nullptr;
    bool comReady_ = false;
};

extern TApplication* Application;

} // namespace quarnet
