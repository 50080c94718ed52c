// The block list as both sides must have it: raw byte entries, the program's changes silent,
// every choice of the user's and every Backspace through OnChange, the update that holds the
// entries back, the chosen entry drawn.
#include "Driver.h"

#include "toolkit/Abort.h"
#include "toolkit/OutOfResources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace quarnet;
using namespace quarnet::contract;

namespace {

// A list with entries on a shown form, focused, counting the runs of OnChange.
struct TShownList {
    TForm form;
    // Built with the form, which is declared first for that reason; nothing in this struct deletes
    // the list.
    TComboBox* list = new TComboBox(&form);
    int changes = 0;

    explicit TShownList(const std::vector<std::string>& entries)
    {
        form.SetClientBounds(100, 100, 200, 120);
        list->SetBounds(8, 8, 113, 21);
        for (const std::string& entry : entries)
            list->Add(entry);
        // Set after the entries are added, so the count covers what happens from here on. The
        // handler holds this object's address, so the object must not be copied or moved.
        list->OnChange = [this] { ++changes; };
        Show(form);
        Focus(*list);
    }
};

// How many pixels differ between two pictures of the same control.
int Differing(const TPixels& before, const TPixels& after)
{
    // Compares the area the two pictures share; a difference in size alone adds nothing to the
    // count.
    int count = 0;
    for (int y = 0; y < before.Height && y < after.Height; ++y)
        for (int x = 0; x < before.Width && x < after.Width; ++x)
            count += before.At(x, y) != after.At(x, y) ? 1 : 0;
    return count;
}

} // namespace

TEST(ComboBoxContract, HoldsRawBytesAndStartsWithoutAChoice)
{
    TForm form;
    TComboBox list(&form);
    EXPECT_EQ(list.ItemIndex(), -1);
    // Bytes that are not valid UTF-8, markup characters and control characters must all come back
    // as they went in, neither converted nor escaped.
    const std::string raw("\xE9t\xE9<b>&\x01\t\x7F\xAD", 10);
    list.Add(raw);
    list.Add("");
    list.Add("boot");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Text(), "");
    EXPECT_EQ(list.Item(0), raw);
    EXPECT_EQ(list.Item(1), "");
    // Positions just past the end and before the start give an empty text, the same as the empty
    // entry at 1, so the text alone does not tell them apart.
    EXPECT_EQ(list.Item(3), "");
    EXPECT_EQ(list.Item(-1), "");
    list.SetItemIndex(0);
    EXPECT_EQ(list.Text(), raw);
    list.SetItemIndex(-1);
    EXPECT_EQ(list.Text(), "");
}

TEST(ComboBoxContract, TheProgramsChangesRunNoOnChange)
{
    TShownList shown({"first", "second"});
    shown.list->SetItemIndex(1);
    shown.list->Add("third");
    EXPECT_EQ(shown.list->ItemIndex(), 1) << "adding keeps the choice";
    shown.list->SetItemIndex(-1);
    {
        // The inner scope matters: the update ends at its closing brace, before the choice is
        // checked.
        const TComboBox::TUpdate update(*shown.list);
        shown.list->Add("fourth");
    }
    EXPECT_EQ(shown.list->ItemIndex(), -1) << "an update's end keeps the choice";
    shown.list->SetItemIndex(0);
    shown.list->Clear();
    EXPECT_EQ(shown.list->Count(), 0);
    EXPECT_EQ(shown.list->ItemIndex(), -1);
    // Events are served before the count is read, so an OnChange that was put off rather than run
    // at once would show up too.
    ServeEvents();
    EXPECT_EQ(shown.changes, 0);
}

TEST(ComboBoxContract, ArrowKeysChooseAndRunOnChange)
{
    TShownList shown({"alpha", "beta", "gamma"});
    // Choosing from the program adds nothing to the count, so the two key presses alone bring it
    // to 2: Down goes from 0 to 1, Up back to 0.
    shown.list->SetItemIndex(0);
    Press(*shown.list, TKey::Down);
    EXPECT_EQ(shown.list->ItemIndex(), 1);
    EXPECT_EQ(shown.list->Text(), "beta");
    EXPECT_EQ(shown.changes, 1);
    Press(*shown.list, TKey::Up);
    EXPECT_EQ(shown.list->ItemIndex(), 0);
    EXPECT_EQ(shown.changes, 2);
}

TEST(ComboBoxContract, BackspaceRunsOnChangeEveryTimeAndKeepsTheChoice)
{
    TShownList shown({"alpha", "beta"});
    // Backspace must report even though nothing is chosen and nothing changes; one press here and
    // two below make 3, with SetItemIndex adding none.
    Press(*shown.list, TKey::Backspace);
    EXPECT_EQ(shown.changes, 1) << "with no entry chosen";
    shown.list->SetItemIndex(1);
    Press(*shown.list, TKey::Backspace);
    Press(*shown.list, TKey::Backspace);
    EXPECT_EQ(shown.changes, 3);
    EXPECT_EQ(shown.list->ItemIndex(), 1);
}

TEST(ComboBoxContract, TypedKeysChooseByPrefixWithoutRegardToCase)
{
    TShownList shown({"alpha", "beta", "Bravo", "gamma", "boot"});
    // "b" goes to beta at 1; "br" is then looked for from beta itself onwards and finds Bravo at
    // 2. Starting after the chosen entry instead would skip one that still matches the longer
    // prefix.
    Type(*shown.list, u"bR");
    EXPECT_EQ(shown.list->Text(), "Bravo") << "a longer prefix, looked for from the chosen entry on";
    EXPECT_EQ(shown.changes, 2) << "b chose beta, then br Bravo";
    // The prefix is now "brx", which nothing matches, so neither the choice nor the count moves.
    Type(*shown.list, u"x");
    EXPECT_EQ(shown.list->Text(), "Bravo") << "no entry starts with the prefix: the choice stays";
    EXPECT_EQ(shown.changes, 2);
    // Backspace starts a new prefix, looked for after the chosen entry and round.
    Press(*shown.list, TKey::Backspace);
    // After Bravo comes gamma, which does not match, then boot. Had the old prefix been kept,
    // "brxb" would find nothing.
    Type(*shown.list, u"b");
    EXPECT_EQ(shown.list->Text(), "boot");
    Press(*shown.list, TKey::Backspace);
    Type(*shown.list, u"B");
    EXPECT_EQ(shown.list->Text(), "beta") << "the search goes round past the last entry";
    // Two choices from "bR", two presses of Backspace, then boot and beta: 2 + 2 + 2 = 6.
    EXPECT_EQ(shown.changes, 6);
}

TEST(ComboBoxContract, AnUpdateShowsItsEntriesWhenItEnds)
{
    TShownList shown({"first"});
    {
        const TComboBox::TUpdate update(*shown.list);
        shown.list->Add("second");
        shown.list->Add("third");
        EXPECT_EQ(shown.list->Count(), 3) << "Count sees every entry at once";
        EXPECT_EQ(shown.list->Item(2), "third");
        // The two views differ on purpose while the update lives: the list already counts 3
        // entries, but the one added before it is still the one shown.
        EXPECT_EQ(ShownEntries(*shown.list), 1);
    }
    EXPECT_EQ(ShownEntries(*shown.list), 3);
    EXPECT_EQ(shown.list->ItemIndex(), -1);
}

TEST(ComboBoxContract, AnUpdateEndedByAnErrorShowsTheEntriesSoFar)
{
    TShownList shown({});
    try {
        // The throw destroys the update on the way to the handler, so the entries held back must
        // be shown by its destructor; the checks below run after that.
        const TComboBox::TUpdate update(*shown.list);
        shown.list->Add("first");
        shown.list->Add("second");
        throw std::runtime_error("walk failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ShownEntries(*shown.list), 2);
    EXPECT_EQ(shown.list->Count(), 2);
}

TEST(ComboBoxContract, TheChosenEntryIsDrawn)
{
    TShownList shown({"WWWWWWW", "MMMMMMM"});
    // The picture without a choice is the baseline. The two entries are equally long but differ in
    // letters, so each comparison turns on what is drawn and not on how many characters there are.
    const TPixels none = Grab(*shown.list);
    shown.list->SetItemIndex(0);
    const TPixels chosen = Grab(*shown.list);
    EXPECT_GT(Differing(none, chosen), 20);
    // Two pictures of an unchanged list must match exactly; otherwise the differences counted here
    // could come from the drawing itself.
    const TPixels again = Grab(*shown.list);
    EXPECT_EQ(Differing(chosen, again), 0);
    shown.list->SetItemIndex(1);
    EXPECT_GT(Differing(chosen, Grab(*shown.list)), 10) << "another entry draws otherwise";
}

TEST(ComboBoxContract, AnErrorInOnChangeComesUpInTheErrorBox)
{
    TShownList shown({"alpha", "beta"});
    // Replaces the counting handler, so shown.changes no longer moves in this test.
    shown.list->OnChange = [] { throw std::runtime_error("No room left"); };
    // The error must not escape from Press: it ends in one box, whose text has gained a full stop.
    const std::vector<TBoxSeen> boxes = AnsweringBoxes([&] { Press(*shown.list, TKey::Down); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Error);
    EXPECT_EQ(boxes[0].Text, "No room left.");
    EXPECT_EQ(boxes[0].Caption, TestTitle);
    // With nothing chosen before, Down goes to entry 0, and the error does not take that choice
    // back.
    EXPECT_EQ(shown.list->ItemIndex(), 0) << "the choice was made before the handler ran";
}
