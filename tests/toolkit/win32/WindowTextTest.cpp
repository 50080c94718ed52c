// The Windows window toolkit's texts: what a caption, a panel and a message box show for an
// image's bytes and for the design's words, and the names of the program's pictures.
#include "toolkit/win32/Picture.h"
#include "toolkit/win32/WindowText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace quarnet;

namespace {

struct TextCase {
    std::string bytes;
    std::wstring shown;
};

class ImageTextTest : public testing::TestWithParam<TextCase> {};

// Control bytes become their pictures, so a text stays on one line; ASCII is the same in
// every ANSI code page.
TEST_P(ImageTextTest, ShowsEveryByteOnOneLine)
{
    EXPECT_EQ(ImageText(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ImageTextTest,
                         testing::Values(TextCase{"maincode", L"maincode"}, TextCase{"", L""},
                                         TextCase{"a\rb\nc\td", L"a\u240Db\u240Ac\u2409d"},
                                         TextCase{std::string("\x00x", 2), L"\u2400x"},
                                         TextCase{"\x1b[2J\x7f", L"\u241B[2J\u2421"}, TextCase{"R&D", L"R&D"}));

TEST(WindowTextTest, QuotedCaptionsShowEveryAmpersand)
{
    EXPECT_EQ(QuoteMnemonics(L"R&D && co&"), L"R&&D &&&& co&&");
    for (const std::wstring text : {L"", L"&", L"&&", L"a&b", L"&Open&", L"no marks"})
        EXPECT_EQ(WithoutMnemonics(QuoteMnemonics(text)), text) << std::string(text.begin(), text.end());
}

TEST(WindowTextTest, MarksAreLeftOutOfAMessageBox)
{
    EXPECT_EQ(WithoutMnemonics(L"&Open"), L"Open");
    EXPECT_EQ(WithoutMnemonics(L"Ok  R&&D.bin"), L"Ok  R&D.bin");
    EXPECT_EQ(WithoutMnemonics(L"end&"), L"end");
}

TEST(WindowTextTest, DesignTextsAreUtf8)
{
    EXPECT_EQ(DesignText("File(*.bin)|*.bin"), L"File(*.bin)|*.bin");
    EXPECT_EQ(DesignText("Ok  \xc3\xa9"), L"Ok  \u00e9");
}

TEST(WindowTextTest, NumbersArePlainDecimals)
{
    EXPECT_EQ(NumberText(0), L"0");
    EXPECT_EQ(NumberText(2097152), L"2097152");
    EXPECT_EQ(NumberText(std::numeric_limits<std::uint64_t>::max()), L"18446744073709551615");
}

TEST(WindowTextTest, PicturesAreNamedAfterTheirFiles)
{
    EXPECT_EQ(ResourceName("logo.jpg"), L"LOGO_JPG");
    EXPECT_EQ(ResourceName("quarnet-window.png"), L"QUARNET_WINDOW_PNG");
}

} // namespace
