#pragma once

#include "toolkit/win32/WinControl.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace quarnet {

class TWinControl;

// Keeps the window alive during a long walk. The walk calls Step() at every header. Every
// few hundredths of a second the window gets to handle its pending messages, so it repaints;
// once the walk has run for ShowAfter, a box with the label, a busy bar and Cancel comes up
// over the owner, which it disables meanwhile. Cancel (or Esc) makes the next Step() raise
// EAbort, which ends the command without an error box. Before the box is up the user's input
// waits, so no other command starts in the middle of this one.
class TWalkProgress {
public:
    TWalkProgress(TWinControl* owner, const std::wstring& label);
    ~TWalkProgress();
    TWalkProgress(const TWalkProgress&) = delete;
    TWalkProgress& operator=(const TWalkProgress&) = delete;

    void Step()
    {
        if (++steps_ % StepsPerCheck == 0)
            Check();
    }

    bool Cancelled() const { return cancelled_; }
    // What Cancel in the box does.
    void Cancel() { cancelled_ = true; }

    // How long a walk runs before the box comes up, and how often the window is served.
    static inline std::chrono::milliseconds ShowAfter{500};
    static inline std::chrono::milliseconds ServeEvery{30};

private:
    static constexpr std::uint32_t StepsPerCheck = 256;

    void Check();
    void ShowBox();

    HWND__* owner_;
    HFONT__* font_;
    std::wstring label_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds lastServed_{0};
    std::uint32_t steps_ = 0;
    HWND__* box_ = nullptr;
    bool cancelled_ = false;
};

} // namespace quarnet
