#pragma once

#include "toolkit/Button.h"
#include "toolkit/win32/WinControl.h"

#include <functional>
#include <string>

namespace quarnet {

// The Win32 side of TButton (toolkit/Button.h): the system's BUTTON.
class TButton : public TWinControl {
public:
    TButton(const std::wstring& caption, TWinControl* parent);

    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const { return caption_; }

    // The click event, run as an event handler.
    std::function<void()> OnClick;
    void Notify(unsigned code) override;

private:
    std::wstring caption_;
};

} // namespace quarnet
