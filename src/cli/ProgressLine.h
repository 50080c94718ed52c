#pragma once

#include "image/WorkProgress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quarnet {

struct Console;

// The one progress indicator of quarnet-cli's long commands: a line on standard error,
// "extract: writing 1200/31744 files, 850 files/s", for a person watching a terminal.
// Nothing is shown when standard error is no terminal, nothing before the command has
// run for ShowAfter (most commands end sooner), then the line is redrawn at most every
// RedrawEvery, cut to the terminal's width. It is erased when the object goes, and before
// anything else is written to the terminal (Console erases it first), so no message or
// output line is ever mixed with it. Never on standard output. Its texts are ours: the
// command's name and the stages' descriptions, shown escaped all the same.
// Advance and Stage raise EWriteError when standard output, on the same terminal, cannot be
// written: what it holds goes out before the line is drawn.
class ProgressLine final : public WorkProgress {
public:
    ProgressLine(Console& console, std::string command);
    ~ProgressLine() override;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Stage(std::string_view what, std::uint64_t total, WorkUnit unit) override;
    void Advance(std::uint64_t done) override
    {
        done_ += done;
        if (active_)
            Tick();
    }

    // Takes the line off the terminal; the next Advance draws it again. Never raises.
    void Erase() noexcept;

    static constexpr std::chrono::milliseconds ShowAfter{1000};
    static constexpr std::chrono::milliseconds RedrawEvery{200};

private:
    using Clock = std::chrono::steady_clock;

    void Tick();
    std::string Text(Clock::time_point now) const;
    void Draw(const std::string& text) noexcept;

    Console& console_;
    std::string command_;
    bool active_;               // standard error is a terminal
    bool sharedWithOutput_;     // and standard output too
    std::size_t columns_ = 80;  // its width
    Clock::time_point start_;
    Clock::time_point stageStart_;
    Clock::time_point lastDraw_;
    std::string stage_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    WorkUnit unit_ = WorkUnit::Blocks;
    std::size_t shownWidth_ = 0; // the columns the line takes on the terminal now
};

} // namespace quarnet
