// Captions as both sides draw them: a panel's one centred line with "&" as a mnemonic mark, a
// quoted text drawn as it is, an empty caption drawn as nothing; a label that grows to hold its
// text. Read back from the pixels.
#include "Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quarnet;
using namespace quarnet::contract;

namespace {

// The columns of the picture, between its edges, where something other than the background
// (the colour at the middle of the left edge, inside the border) is drawn.
struct TInk {
    int left = -1;
    int right = -1;
    int pixels = 0;
};

TInk InkOf(const TPixels& picture, int border)
{
    TInk ink;
    const std::uint32_t background = picture.At(border + 1, picture.Height / 2);
    for (int y = border; y < picture.Height - border; ++y)
        for (int x = border; x < picture.Width - border; ++x)
            if (picture.At(x, y) != background) {
                ++ink.pixels;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

struct TShownPanel {
    TForm form;
    TPanel* panel = new TPanel(&form);

    TShownPanel()
    {
        form.SetClientBounds(100, 100, 200, 60);
        panel->SetBounds(8, 8, 150, 21);
        Show(form);
    }

    TInk Shows(const TText& caption)
    {
        panel->SetCaption(caption);
        return InkOf(Grab(*panel), 3);
    }
};

} // namespace

TEST(PanelContract, AnEmptyCaptionDrawsNothingAndATextIsCentred)
{
    TShownPanel shown;
    EXPECT_EQ(shown.Shows(TText()).pixels, 0);
    const TInk text = shown.Shows(DesignText("MMMM"));
    ASSERT_GT(text.pixels, 20);
    const TPixels picture = Grab(*shown.panel);
    const int leftRoom = text.left;
    const int rightRoom = picture.Width - 1 - text.right;
    EXPECT_LE(std::abs(leftRoom - rightRoom), 3) << "left " << leftRoom << ", right " << rightRoom;
    EXPECT_EQ(shown.panel->Caption(), DesignText("MMMM"));
}

TEST(PanelContract, AnAmpersandIsAMarkUnlessQuoted)
{
    TShownPanel shown;
    const TInk marked = shown.Shows(DesignText("R&D"));
    const TInk plain = shown.Shows(DesignText("RD"));
    const TInk quoted = shown.Shows(QuoteMnemonics(DesignText("R&D")));
    const TInk doubled = shown.Shows(DesignText("R&&D"));
    // "R&D" draws "RD" with the D underlined: as wide as "RD"; a quoted "&" is drawn.
    EXPECT_LE(std::abs((marked.right - marked.left) - (plain.right - plain.left)), 1);
    EXPECT_GT(marked.pixels, plain.pixels) << "the underline";
    EXPECT_GT(quoted.right - quoted.left, plain.right - plain.left + 3) << "the \"&\" drawn";
    EXPECT_EQ(quoted.pixels, doubled.pixels);
}

TEST(LabelContract, GrowsToTheRightToHoldItsCaption)
{
    TForm form;
    form.SetClientBounds(100, 100, 300, 60);
    TLabel* label = new TLabel(&form);
    label->SetBounds(8, 8, 10, 13);
    label->SetCaption(DesignText("A caption much wider than ten pixels"));
    Show(form);
    const TPixels picture = Grab(*label);
    EXPECT_GT(picture.Width, 100);
    const TInk ink = InkOf(picture, 0);
    EXPECT_GT(ink.right, 100) << "the whole caption is drawn";
}
