#pragma once

#include "toolkit/Form.h"
#include "toolkit/win32/WinControl.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quarnet {

// The Win32 side of TForm (toolkit/Form.h): a top-level window owned by the application's.
class TForm : public TWinControl {
public:
    TForm();

    void Close();

    void SetCaption(const std::wstring& caption);
    void SetIcon(std::string_view picture);
    void SetColor(TColor colour);
    // A border that cannot be resized, with the system menu and minimise, but no maximise.
    void SetSingleBorder();
    // The window's place on the screen and the size of its inside.
    void SetClientBounds(int left, int top, int width, int height);
    // The order in which Tab goes through the controls, from the first; the first has the
    // focus when the window first comes up.
    void SetTabOrder(std::initializer_list<TWinControl*> controls);

    // The creation event, which the application raises once the form is built (DoCreate).
    std::function<void()> OnCreate;
    void DoCreate();

    // With this on, the form takes a drop of one file (not a folder) anywhere on it and then
    // raises OnDragDrop, once the drop itself is over. Other drops are ignored.
    void SetAcceptFiles(bool accept);
    const std::string& DroppedFileName() const { return droppedFileName_; }
    std::function<void()> OnDragDrop;

    // Runs a handler once the message loop has taken up what was asked of it before.
    void Post(std::function<void()> handler);

    void Show();

    // A message to the form's window, from its window procedure.
    std::intptr_t Receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

protected:
    void Place() override;

private:
    void TakeDrop(void* drop);

    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int left_ = 0;
    int top_ = 0;
    TColor colour_ = TColor::BtnFace;
    HWND__* firstFocus_ = nullptr;
    HWND__* lastFocus_ = nullptr;
    std::string droppedFileName_;
};

} // namespace quarnet
