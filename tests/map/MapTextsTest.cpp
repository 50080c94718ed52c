#include "map/MapTexts.h"
#include "text/ShownBytes.h"

#include <gtest/gtest.h>

using namespace quarnet;

namespace {

TEST(MapTextsTest, FileNamesAreShownAsPaths)
{
    EXPECT_EQ(LabelOfPath("caf\xC3\xA9-\xE5\x9B\xBA\xE4\xBB\xB6.bin"), "caf\xC3\xA9-\xE5\x9B\xBA\xE4\xBB\xB6.bin");
    EXPECT_EQ(LabelOfPath("a\xE2\x80\xAEgpj.exe"), "a\\u202Egpj.exe");
    // A backslash is escaped, but on Windows, where it separates folders.
    EXPECT_EQ(LabelOfPath("caf\xE9\x1B[2J\\"),
              PathsKeepBackslashes ? "caf\\xE9\\x1B[2J\\" : "caf\\xE9\\x1B[2J\\\\");
    // Texts from an image stay one character per byte.
    EXPECT_EQ(LabelOfBytes("\xC3\xA9"), "\xC3\x83\xC2\xA9");
}

} // namespace
