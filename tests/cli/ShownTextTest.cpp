#include "cli/ShownText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quarnet;

namespace {

struct ShownCase {
    std::string Bytes;
    ShowAs As;
    std::string Shown;
};

const ShownCase Cases[] = {
    {"maincode", ShowAs::ImageText, "maincode"},
    {"", ShowAs::ImageText, ""},
    {"a b~!\"'", ShowAs::ImageText, "a b~!\"'"},
    {"a\\b", ShowAs::ImageText, "a\\\\b"},
    {std::string("\x00\x01\x1F", 3), ShowAs::ImageText, "\\x00\\x01\\x1F"},
    {"\x7F\x80\x9F\xA0\xFF", ShowAs::ImageText, "\\x7F\\x80\\x9F\\xA0\\xFF"},
    {"x\\x41", ShowAs::ImageText, "x\\\\x41"}, // a literal \x41 stays told apart from byte 0x41
#ifdef _WIN32
    // Windows' folders are separated by backslashes, which no file name holds: shown as typed.
    {"C:\\Users\\J\xC3\xBCrgen\\a\"", ShowAs::Path, "C:\\Users\\J\xC3\xBCrgen\\a\""},
#else
    {"/tmp/J\xC3\xBCrgen\\a\"", ShowAs::Path, "/tmp/J\xC3\xBCrgen\\\\a\""},
#endif
    {"/tmp/a\nb\x7F", ShowAs::Path, "/tmp/a\\x0Ab\\x7F"},
    // Bytes that are no UTF-8 character, or a C1 control (U+009B is a terminal's CSI).
    {"\x9B\xC2\x9B\xC2\xA0\xE9x\xF0\x9F\x98\x80\xED\xA0\x80\xC0\xAF", ShowAs::Path,
     "\\x9B\\xC2\\x9B\xC2\xA0\\xE9x\xF0\x9F\x98\x80\\xED\\xA0\\x80\\xC0\\xAF"},
    // Characters that reorder the text around them: "gpj.exe" would read "exe.jpg".
    {"/tmp/\xE2\x80\xAEgpj.exe", ShowAs::Path, "/tmp/\\u202Egpj.exe"},
    {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", ShowAs::Path,
     "\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D"},
    {"a\xE2\x81\xA6" "b\xE2\x81\xA7" "c\xE2\x81\xA8" "d\xE2\x81\xA9", ShowAs::Path, "a\\u2066b\\u2067c\\u2068d\\u2069"},
    // Their neighbours stay characters: the zero-width joiner, U+202F, U+2065 (unassigned).
    {"\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B", ShowAs::Path, "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B"},
    // An image's text keeps one escape per byte.
    {"\xE2\x80\xAE", ShowAs::ImageText, "\\xE2\\x80\\xAE"},
};

TEST(ShownText, ShowsImageBytesAsPrintableAsciiAndPathsWithTheirCharacters)
{
    for (const ShownCase& shown : Cases) {
        EXPECT_EQ(Shown(shown.Bytes, shown.As), shown.Shown);
        EXPECT_EQ(ShownWidth(shown.Bytes, shown.As), shown.Shown.size());
    }
}

TEST(ShownText, QuotedTextsShowADoubleQuoteInsideThemEscaped)
{
    const ShownCase quoted[] = {
        {"", ShowAs::ImageText, "\"\""},
        {"say \"hi\"", ShowAs::ImageText, "\"say \\\"hi\\\"\""},
        {"\\\"\x1B", ShowAs::ImageText, "\"\\\\\\\"\\x1B\""},
        {"/tmp/a\"b\nc\xC3\xA9", ShowAs::Path, "\"/tmp/a\\\"b\\x0Ac\xC3\xA9\""},
    };
    for (const ShownCase& shown : quoted) {
        EXPECT_EQ(Quoted(shown.Bytes, shown.As), shown.Shown);
        EXPECT_EQ(QuotedWidth(shown.Bytes, shown.As), shown.Shown.size());
    }
}

TEST(ShownText, ShowsEveryByteValueOfAnImageText)
{
    for (int value = 0; value < 256; ++value) {
        const std::string shown = Shown(std::string(1, static_cast<char>(value)));
        const bool printable = value >= 0x20 && value < 0x7F;
        if (value == '\\')
            EXPECT_EQ(shown, "\\\\");
        else if (printable)
            EXPECT_EQ(shown, std::string(1, static_cast<char>(value)));
        else
            EXPECT_EQ(shown.size(), 4U) << value;
    }
}

} // namespace
