#pragma once

#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace quarnet {

// Keeps the window alive during a long walk. The walk calls Step() at every header. Every
// few hundredths of a second the window gets to handle its pending events, so it repaints;
// once the walk has run for ShowAfter, a modal box with the label, a busy bar and Cancel
// comes up over the owner. Cancel makes the next Step() raise EAbort, which ends the
// command without an error box. Before the box is up the user's input waits, so no other
// command starts in the middle of this one.
class TWalkProgress {
public:
    TWalkProgress(QWidget* owner, const QString& label);
    ~TWalkProgress();
    TWalkProgress(const TWalkProgress&) = delete;
    TWalkProgress& operator=(const TWalkProgress&) = delete;

    void Step()
    {
        if (++steps_ % StepsPerCheck == 0)
            Check();
    }

    bool Cancelled() const;

    // How long a walk runs before the box comes up, and how often the window is served.
    static inline std::chrono::milliseconds ShowAfter{500};
    static inline std::chrono::milliseconds ServeEvery{30};

private:
    static constexpr std::uint32_t StepsPerCheck = 256;

    void Check();
    void ShowBox();

    QWidget* owner_;
    QString label_;
    QElapsedTimer running_;
    std::chrono::milliseconds lastServed_{0};
    std::uint32_t steps_ = 0;
    std::unique_ptr<QProgressDialog> box_;
};

} // namespace quarnet
