/*
 * Checks how StyleChoice sorts a text into a named style or a file. Only an exact, case-sensitive
 * style name gets a sheet under the data folder's Styles directory, and any other text, including
 * the empty one, is its own sheet path.
 */
#include "core/build/style_choice.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(StyleChoiceTest, OnlyTheExactNamesAreNamedStylesAnyOtherTextIsAFile) {
    const struct {
        const char* text;
        const char* sheet;  // under the data folder "/data/"
    } cases[] = {
        {"Deadhunt", "/data/Styles/Deadhunt.css"},
        {"Serious Style", "/data/Styles/Serious Style.css"},
        {"deadhunt", "deadhunt"},
        {"Zergs.css", "Zergs.css"},
        {"[Select CSS]", "[Select CSS]"},
        {"/home/me/Pink Angel.css", "/home/me/Pink Angel.css"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const StyleChoice choice = StyleChoice::FromText(c.text);
        EXPECT_EQ(choice.Text(), c.text);
        EXPECT_EQ(choice.SheetPath("/data/"), c.sheet) << c.text;
    }
    // Every entry of kStyleNames must come back as a named style, not a file.
    for (std::string_view name : kStyleNames) {
        EXPECT_FALSE(StyleChoice::FromText(name).IsFile()) << name;
    }
}

TEST(StyleChoiceTest, TheDefaultIsDeadhuntAndAFileNeverEqualsANameOfTheSameText) {
    EXPECT_EQ(StyleChoice(), StyleChoice::FromText("Deadhunt"));
    EXPECT_FALSE(StyleChoice().IsFile());
    // Equality counts the kind as well as the text, and a file's sheet path is its text unchanged
    // even when it reads like a style name.
    EXPECT_NE(StyleChoice::File("Deadhunt"), StyleChoice::FromText("Deadhunt"));
    EXPECT_EQ(StyleChoice::File("Deadhunt").SheetPath("/data/"), "Deadhunt");
}

}  // namespace
}  // namespace tolvane
