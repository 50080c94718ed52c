#pragma once

#include "toolkit/win32/Form.h"
#include "toolkit/RunHandler.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace quarnet {

// The application object: its title, its forms, the message loop and the default handler for
// errors that escape an event handler. While it lives, the global Application points at it.
// It readies the system's common controls (version 6, as the manifest asks) and COM, which
// reads the pictures, for this thread.
//
// Its window (Handle) carries the title: a window of no size that owns the forms, so that the
// task-bar button, which shows an unowned window's text, reads the title, whatever the main
// form's caption. Minimising the main form minimises the application (the form hides, the
// button stays); restoring the button shows the form again, and activating it activates the
// form, or the box the form waits on.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The title captions the message and error boxes.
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

    // Builds a form that the application owns and raises its creation event. The first form
    // created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        static_assert(std::is_base_of_v<TForm, TFormClass>);
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        Adopt(std::move(form))->DoCreate();
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until the main form closes; returns the
    // exit code.
    int Run();
    void Terminate();

    // The default handler: shows the error in the error box, except EAbort, which it shows
    // nothing for; std::bad_alloc shows as "Out of memory". The program carries on.
    void HandleException(const std::exception& error) noexcept;
    void ShowException(const std::exception& error);

private:
    TForm* Adopt(std::unique_ptr<TForm> form);

    void ActivateMainForm();

    std::wstring title_;
    HWND__* handle_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool comReady_ = false;
};

extern TApplication* Application;

} // namespace quarnet
