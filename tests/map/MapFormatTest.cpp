/*
 * Checks that MapFormatOf goes by the file name's extension in any letter case, ignoring a
 * folder's, and gives nullopt for an unknown or absent one.
 */
#include "map/MapFormat.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quarnet;

namespace {

TEST(MapFormatTest, FormatComesFromTheExtension)
{
    EXPECT_EQ(MapFormatOf("a.png"), MapFormat::Png);
    EXPECT_EQ(MapFormatOf("dir.svg/A.PNG"), MapFormat::Png);
    EXPECT_EQ(MapFormatOf("map.Svg"), MapFormat::Svg);
    EXPECT_EQ(MapFormatOf("map.pdf"), MapFormat::Pdf);
    EXPECT_EQ(MapFormatOf("map.jpg"), std::nullopt);
    EXPECT_EQ(MapFormatOf("map"), std::nullopt);
}

} // namespace
