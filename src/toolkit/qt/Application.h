#pragma once

#include "toolkit/qt/Form.h"

#include <QString>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace quarnet {

// The application object: its title, its forms, the message loop and the default handler
// for errors that escape an event handler. It needs Qt's application object (QApplication)
// to exist already; while it lives, the global Application points at it.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The title captions the message and error boxes and names the program to the desktop.
    // It never changes the captions of windows.
    QString Title() const { return title_; }
    void SetTitle(const QString& title);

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

    QString title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

} // namespace quarnet
