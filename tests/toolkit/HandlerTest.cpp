// Event handlers as both sides run them: an error that escapes one ends it and comes up in
// the error box, titled by the application; the silent EAbort shows nothing; the program
// carries on. A posted handler runs once the message loop takes it up, the same way.
#include "Driver.h"

#include "toolkit/Abort.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quarnet;
using namespace quarnet::contract;

namespace {

struct TShownButton {
    TForm form;
    TButton* button = new TButton(DesignText("Go"), &form);

    TShownButton()
    {
        form.SetClientBounds(100, 100, 200, 80);
        button->SetBounds(8, 8, 75, 25);
        Show(form);
    }
};

} // namespace

TEST(HandlerContract, ErrorsThatEscapeAHandlerComeUpInTheErrorBox)
{
    struct TCase {
        std::function<void()> handler;
        std::vector<std::string> texts;
    };
    const std::vector<TCase> cases = {
        {[] { throw std::runtime_error("Broken"); }, {"Broken."}},
        {[] { throw std::runtime_error("Ends with a period."); }, {"Ends with a period."}},
        {[] { throw std::bad_alloc(); }, {"Out of memory."}},
        {[] { throw EAbort(); }, {}},
        {[] {}, {}},
    };
    for (const TCase& test : cases) {
        TShownButton shown;
        int runs = 0;
        shown.button->OnClick = [&] {
            ++runs;
            test.handler();
        };
        const std::vector<TBoxSeen> boxes = AnsweringBoxes([&] { Click(*shown.button); });
        EXPECT_EQ(runs, 1);
        ASSERT_EQ(boxes.size(), test.texts.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(boxes[i].Error);
            EXPECT_EQ(boxes[i].Text, test.texts[i]);
            EXPECT_EQ(boxes[i].Caption, TestTitle);
        }
        // The program carries on: the next click runs the handler again.
        shown.button->OnClick = [&] { ++runs; };
        Click(*shown.button);
        EXPECT_EQ(runs, 2);
    }
}

TEST(HandlerContract, APostedHandlerRunsOnceTheLoopTakesItUp)
{
    TShownButton shown;
    std::vector<int> order;
    shown.form.Post([&] { order.push_back(1); });
    shown.form.Post([&] { order.push_back(2); });
    order.push_back(0);
    ServeEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ServeEvents();
    EXPECT_EQ(order.size(), 3u) << "each runs once";
}

TEST(HandlerContract, AnErrorInAPostedHandlerComesUpInTheErrorBox)
{
    TShownButton shown;
    shown.form.Post([] { throw std::runtime_error("Cannot open"); });
    const std::vector<TBoxSeen> boxes = AnsweringBoxes([] { ServeEvents(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Cannot open.");
}
