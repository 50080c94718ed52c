#pragma once

#include <cstdint>
#include <string_view>

namespace quarnet {

// What a piece of work counts, so that a count can be shown with its unit and its rate.
enum class WorkUnit { Blocks, Payloads, Files, Bytes };

// How far a long piece of work has come, told to a program that shows it while it runs.
// The work opens each stage with what it does ("hashing extracts") and how many units it
// will take (0 when it cannot tell), then adds the units it has done as it goes, as often
// as it likes: a receiver keeps Advance cheap and decides what, and when, to show. The
// model shows nothing itself; work that is given no receiver tells NoProgress().
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void Stage(std::string_view what, std::uint64_t total, WorkUnit unit) = 0;
    virtual void Advance(std::uint64_t done) = 0;
};

// The receiver that shows nothing.
inline WorkProgress& NoProgress()
{
    class Nothing final : public WorkProgress {
    public:
        void Stage(std::string_view, std::uint64_t, WorkUnit) override {}
        void Advance(std::uint64_t) override {}
    };
    static Nothing nothing;
    return nothing;
}

} // namespace quarnet
