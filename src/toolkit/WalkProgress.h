#pragma once

#include <chrono>
#include <cstdint>

namespace quarnet {

// TWalkProgress(owner, label): keeps the window alive during a long walk. The walk calls
// Step() at every header. Every ServeEvery the window gets to handle its pending events, so
// it repaints; once the walk has run for ShowAfter, a modal box with the label, a busy bar and
// Cancel comes up over the owner, captioned by the application's title. Cancel (or Esc) makes
// the next Step() that serves the window raise EAbort, which ends the command without an error
// box. Before the box is up the user's input waits, so no other command starts in the middle
// of this one. The box goes with the object.
//
// TWalkPacing is what both sides' TWalkProgress do the same: when to look at the clock, serve
// the window, bring the box up and end the walk. A side gives it the box and the serving.
class TWalkPacing {
public:
    TWalkPacing(const TWalkPacing&) = delete;
    TWalkPacing& operator=(const TWalkPacing&) = delete;

    void Step()
    {
        if (++steps_ % StepsPerCheck == 0)
            Check();
    }

    // Whether the user has asked the walk to end.
    virtual bool Cancelled() const = 0;

    // How long a walk runs before the box comes up, and how often the window is served.
    static inline std::chrono::milliseconds ShowAfter{500};
    static inline std::chrono::milliseconds ServeEvery{30};

protected:
    TWalkPacing() = default;
    virtual ~TWalkPacing() = default;

    virtual bool BoxIsUp() const = 0;
    virtual void ShowBox() = 0;
    // Lets the window handle its pending events: all of them once the box is up, before it
    // only painting and the system's own.
    virtual void Serve() = 0;

private:
    // The clock is read only every so many steps: a step of a walk takes well under a
    // microsecond.
    static constexpr std::uint32_t StepsPerCheck = 256;

    void Check();

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds lastServed_{0};
    std::uint32_t steps_ = 0;
};

} // namespace quarnet
