// A long walk's box as both sides must have it: it comes up once the walk has run for
// ShowAfter, captioned by the application with the walk's label, and Cancel ends the walk at a
// step with the silent EAbort.
#include "Driver.h"

#include "toolkit/Abort.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace quarnet;
using namespace quarnet::contract;

namespace {

// Puts the walk's pacing back as it was at the end of a test.
struct TPacing {
    std::chrono::milliseconds showAfter = TWalkProgress::ShowAfter;
    std::chrono::milliseconds serveEvery = TWalkProgress::ServeEvery;

    TPacing(std::chrono::milliseconds show, std::chrono::milliseconds serve)
    {
        TWalkProgress::ShowAfter = show;
        TWalkProgress::ServeEvery = serve;
    }
    ~TPacing()
    {
        TWalkProgress::ShowAfter = showAfter;
        TWalkProgress::ServeEvery = serveEvery;
    }
};

// Steps through a walk of steps headers.
void Walk(TWalkProgress& progress, int steps)
{
    for (int step = 0; step < steps; ++step)
        progress.Step();
}

} // namespace

TEST(WalkProgressContract, TheBoxComesUpOnceTheWalkHasRunForShowAfterAndCancelEndsIt)
{
    TForm form;
    form.SetClientBounds(100, 100, 200, 80);
    Show(form);
    const TPacing pacing(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    {
        TWalkProgress progress(&form, DesignText("Looking for the blocks..."));
        Walk(progress, 100);
        EXPECT_FALSE(WalkBox()) << "the clock is read only every so many steps";
        Walk(progress, 1000);
        const std::optional<TBoxSeen> box = WalkBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Caption, TestTitle);
        EXPECT_EQ(box->Text, "Looking for the blocks...");
        EXPECT_FALSE(progress.Cancelled());
        CancelWalk();
        EXPECT_THROW(Walk(progress, 1000), EAbort);
        EXPECT_TRUE(progress.Cancelled());
    }
    ServeEvents();
    EXPECT_FALSE(WalkBox()) << "the box goes with the walk";
}

TEST(WalkProgressContract, AShortWalkShowsNoBox)
{
    TForm form;
    form.SetClientBounds(100, 100, 200, 80);
    Show(form);
    const TPacing pacing(std::chrono::hours(1), std::chrono::milliseconds(0));
    TWalkProgress progress(&form, DesignText("Looking for the block..."));
    Walk(progress, 5000);
    EXPECT_FALSE(WalkBox());
}
