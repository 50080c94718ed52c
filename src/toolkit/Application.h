#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

namespace quarnet {

// TApplication: the application object. While it lives, the global Application points at it.
// - SetTitle(title): the title captions the message and error boxes and names the program to
//   the desktop (the task-bar button); it never changes the captions of windows.
// - CreateForm(Form1): builds a form that the application owns and raises its creation event
//   (OnCreate); the first form created becomes the main form.
// - Run(): shows the main form and runs the message loop until the main form closes; returns
//   the exit code. Terminate() ends the loop.
// - HandleException(error): the default handler of errors that escape an event handler
//   (RunHandler): the error box, titled by the application, with the error's message
//   (ErrorBoxMessage): nothing for EAbort, "Out of memory" for std::bad_alloc. The program
//   carries on.
//
// TCustomApplication is what both sides' TApplication do the same, over their TForm.
template <class TFormBase>
class TCustomApplication {
public:
    TCustomApplication(const TCustomApplication&) = delete;
    TCustomApplication& operator=(const TCustomApplication&) = delete;

    template <class TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        static_assert(std::is_base_of_v<TFormBase, TFormClass>);
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        TFormBase* adopted = form.get();
        forms_.push_back(std::move(form));
        if (!mainForm_)
            mainForm_ = adopted;
        adopted->DoCreate();
    }

    TFormBase* MainForm() const { return mainForm_; }

    void HandleException(const std::exception& error) noexcept;

protected:
    TCustomApplication() = default;
    // The forms go first, the newest first, while the side's application still stands.
    ~TCustomApplication() { DestroyForms(); }
    void DestroyForms()
    {
        mainForm_ = nullptr;
        while (!forms_.empty())
            forms_.pop_back();
    }

private:
    std::vector<std::unique_ptr<TFormBase>> forms_;
    TFormBase* mainForm_ = nullptr;
};

// Shows the error box for an error that escaped a handler, or nothing (EAbort); should even
// that fail, the error goes to standard error. Never throws.
void ShowHandlerError(const std::exception& error) noexcept;

template <class TFormBase>
void TCustomApplication<TFormBase>::HandleException(const std::exception& error) noexcept
{
    ShowHandlerError(error);
}

} // namespace quarnet
