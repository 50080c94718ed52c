#include "platform/stream/FileNames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace quarnet;

namespace {

using namespace std::string_literals;

struct NameCase {
    std::string Name;
    std::string Why; // a word the refusal must hold; empty when the name is fine
};

// A block's name, as the text before ".bin", unless an extension (empty for a whole file name)
// is given.
void ExpectRefusals(const std::vector<NameCase>& cases, std::string_view extension = ".bin")
{
    for (const NameCase& c : cases) {
        const std::string refusal(FileNameRefusal(c.Name, extension));
        if (c.Why.empty())
            EXPECT_EQ(refusal, "") << c.Name;
        else
            EXPECT_NE(refusal.find(c.Why), std::string::npos) << c.Name << ": " << refusal;
    }
}

TEST(FileNameRefusal, RefusesWhatWouldMakeTheNameAPathEverywhere)
{
    ExpectRefusals({
        {"kernel", ""},
        {"boot-1.2_x", ""},
        {"\xe9t\xe9", ""}, // bytes of a code page or of UTF-8, not checked text
        {"a/b", "\\, / or :"},
        {"..\\up", "\\, / or :"},
        {"C:", "\\, / or :"},
        {"stream:data", "\\, / or :"},
        {"nul\0byte"s, "\\, / or :"},
    });
}

#ifdef _WIN32
TEST(FileNameRefusal, RefusesWhatWindowsCannotHoldOrWouldTurnIntoAnotherFile)
{
    ExpectRefusals({
        {"tab\there", "control character"},
        {"\x01start", "control character"},
        {"end\x1f", "control character"},
        {"a<b", "<, >"}, {"a>b", "<, >"}, {"say\"hi\"", "<, >"}, {"a|b", "<, >"}, {"what?", "<, >"}, {"all*", "<, >"},
        // The file's name ends in ".bin": "trailing..bin", "....bin" and "trailing .bin" are
        // file names as written.
        {"trailing ", ""},
        {"trailing.", ""},
        {"...", ""},
        {".", ""},
        {"", ""},
        {" leading", ""},
        {"in.side", ""},
        {"CON", "device"}, {"con", "device"}, {"Prn", "device"}, {"AUX", "device"}, {"nul", "device"},
        {"COM1", "device"}, {"com9", "device"}, {"LPT1", "device"}, {"lpt9", "device"},
        {"CON.txt", "device"}, {"nul.tar.gz", "device"}, {"AUX .x", "device"},
        {"CONIN$", "device"}, {"conin$", "device"}, {"CONOUT$", "device"}, {"conout$.bin", "device"},
        {"CONIN", ""}, {"CONOUT", ""}, {"CONIN$x", ""},
        {"COM0", ""}, {"COM10", ""}, {"LPT", ""}, {"CONSOLE", ""}, {"XCON", ""}, {"con-fig", ""},
    });
}

// A whole file name (a manifest's) ends where it ends: Windows would drop a space or a dot there.
TEST(FileNameRefusal, RefusesAWholeFileNameThatEndsInASpaceOrADot)
{
    ExpectRefusals({
                       {"trailing ", "ending in a space or a dot"},
                       {"trailing.", "ending in a space or a dot"},
                       {"..", "ending in a space or a dot"},
                       {"v1..bin", ""},
                       {"CON.bin", "device"},
                       {"a|b.bin", "<, >"},
                   },
                   "");
}
#endif

TEST(FileNameRefusal, HoldsPathCharacterIsTheRuleOfEverySystem)
{
    for (const std::string& name : {"a/b"s, "a\\b"s, "c:d"s, "nul\0byte"s})
        EXPECT_TRUE(HoldsPathCharacter(name)) << name;
    for (const std::string_view name : {"", "v1.", "CON", "x|y", "..", "what?"})
        EXPECT_FALSE(HoldsPathCharacter(name)) << name;
}

} // namespace
