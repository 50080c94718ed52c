#pragma once

#include "toolkit/WalkProgress.h"
#include "toolkit/win32/WinControl.h"

#include <string>

namespace quarnet {

class TWinControl;

// The Win32 side of TWalkProgress (toolkit/WalkProgress.h: the contract and what both sides
// share): a window of its own over the owner, which it disables meanwhile.
class TWalkProgress : public TWalkPacing {
public:
    TWalkProgress(TWinControl* owner, const std::wstring& label);
    ~TWalkProgress() override;

    bool Cancelled() const override { return cancelled_; }
    // What Cancel in the box does.
    void Cancel() { cancelled_ = true; }

protected:
    bool BoxIsUp() const override { return box_ != nullptr; }
    void ShowBox() override;
    void Serve() override;

private:
    HWND__* owner_;
    HFONT__* font_;
    std::wstring label_;
    HWND__* box_ = nullptr;
    bool cancelled_ = false;
};

} // namespace quarnet
