#include "cli/ProgressLine.h"

#include "cli/Console.h"
#include "cli/PlainStyle.h"
#include "cli/ShownText.h"
#include "platform/stream/FileError.h"

#include <fmt/format.h>

#include <unistd.h>

namespace quarnet {

namespace {

std::string_view UnitName(WorkUnit unit, std::uint64_t count)
{
    switch (unit) {
    case WorkUnit::Blocks:
        return count == 1 ? "block" : "blocks";
    case WorkUnit::Payloads:
        return count == 1 ? "payload" : "payloads";
    case WorkUnit::Files:
        return count == 1 ? "file" : "files";
    case WorkUnit::Bytes:
        break;
    }
    return "bytes";
}

// A count as the line shows it: sizes as ls -h writes them, since bytes run to billions.
std::string CountText(std::uint64_t count, WorkUnit unit)
{
    return unit == WorkUnit::Bytes ? HumanSize(count) : fmt::format("{}", count);
}

} // namespace

ProgressLine::ProgressLine(Console& console, std::string command)
    : console_(console)
    , command_(std::move(command))
    , active_(IsTerminal(StandardStream::Error))
    , sharedWithOutput_(active_ && IsTerminal(StandardStream::Output))
    , start_(Clock::now())
    , stageStart_(start_)
    , lastDraw_(start_)
{
    if (!active_)
        return;
    // One column is left free: a line that fills the last one wraps on some terminals.
    columns_ = TerminalWidth(StandardStream::Error);
    columns_ = columns_ > 1 ? columns_ - 1 : 1;
    console_.ShowProgress(this);
}

ProgressLine::~ProgressLine()
{
    if (!active_)
        return;
    Erase();
    console_.ShowProgress(nullptr);
}

void ProgressLine::Stage(std::string_view what, std::uint64_t total, WorkUnit unit)
{
    stage_ = Shown(what);
    total_ = total;
    done_ = 0;
    unit_ = unit;
    stageStart_ = Clock::now();
    if (!active_)
        return;
    // A line on show tells the new stage at once: stages are few, and the last may have no
    // counts to draw it later.
    if (shownWidth_ > 0)
        lastDraw_ = stageStart_ - RedrawEvery;
    Tick();
}

void ProgressLine::Tick()
{
    const Clock::time_point now = Clock::now();
    if (now - start_ < ShowAfter || (shownWidth_ > 0 && now - lastDraw_ < RedrawEvery))
        return;
    lastDraw_ = now;
    // What standard output holds goes first, so the line comes after it on a shared terminal.
    // (Output to a pipe or a file keeps its own pace, and its own report of a failed write.)
    if (sharedWithOutput_)
        console_.Out.Flush();
    Draw(Text(now));
}

std::string ProgressLine::Text(Clock::time_point now) const
{
    std::string text = fmt::format("{}: {}", command_, stage_);
    if (total_ > 0)
        text += fmt::format(" {}/{} {}", CountText(done_, unit_), CountText(total_, unit_), UnitName(unit_, total_));
    else if (done_ > 0)
        text += fmt::format(" {} {}", CountText(done_, unit_), UnitName(unit_, done_));
    const double seconds = std::chrono::duration<double>(now - stageStart_).count();
    if (done_ > 0 && seconds >= 0.1) {
        const auto rate = static_cast<std::uint64_t>(static_cast<double>(done_) / seconds);
        text += unit_ == WorkUnit::Bytes ? fmt::format(", {}/s", HumanSize(rate))
                                         : fmt::format(", {} {}/s", rate, UnitName(unit_, rate));
    }
    // Every character is ASCII but the ellipsis: a byte is a column.
    if (text.size() > columns_)
        text = text.substr(0, columns_ - 1) + "…";
    return text;
}

void ProgressLine::Draw(const std::string& text) noexcept
{
    const std::size_t width = text.size() - (text.ends_with("…") ? 2 : 0);
    std::string line = "\r" + text;
    if (width < shownWidth_)
        line.append(shownWidth_ - width, ' ');
    shownWidth_ = width;
    WriteAll(STDERR_FILENO, line.data(), line.size());
}

void ProgressLine::Erase() noexcept
{
    if (shownWidth_ == 0)
        return;
    std::string blank = "\r";
    blank.append(shownWidth_, ' ');
    blank += '\r';
    shownWidth_ = 0;
    WriteAll(STDERR_FILENO, blank.data(), blank.size());
}

} // namespace quarnet
