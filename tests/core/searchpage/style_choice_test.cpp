#include "core/searchpage/style_choice.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A style's name in any case names it, unless the text has the shape of a path; any other
// text is a style sheet file.
TEST(StyleChoiceTest, NamesInAnyCaseUnlessShapedLikeAPathAnyOtherTextIsAFile) {
    const struct {
        const char* text;
        const char* chosen;  // the choice's text
        const char* sheet;   // under the data folder "/data/"
    } cases[] = {
        {"Deadhunt", "Deadhunt", "/data/Styles/Deadhunt.css"},
        {"Serious Style", "Serious Style", "/data/Styles/Serious Style.css"},
        {"deadhunt", "Deadhunt", "/data/Styles/Deadhunt.css"},
        {"PINK angel", "Pink Angel", "/data/Styles/Pink Angel.css"},
        {"deadhunt.css", "deadhunt.css", "deadhunt.css"},
        {"Zergs.css", "Zergs.css", "Zergs.css"},
        {"./zergs", "./zergs", "./zergs"},
        {"[Select CSS]", "[Select CSS]", "[Select CSS]"},
        {"/home/me/Pink Angel.css", "/home/me/Pink Angel.css", "/home/me/Pink Angel.css"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const StyleChoice choice = StyleChoice::FromText(c.text);
        EXPECT_EQ(choice.Text(), c.chosen) << c.text;
        EXPECT_EQ(choice.SheetPath("/data/"), c.sheet) << c.text;
    }
    for (std::string_view name : kStyleNames) {
        EXPECT_FALSE(StyleChoice::FromText(name).IsFile()) << name;
    }
}

TEST(StyleChoiceTest, TheDefaultIsDeadhuntAndAFileNeverEqualsANameOfTheSameText) {
    EXPECT_EQ(StyleChoice(), StyleChoice::FromText("Deadhunt"));
    EXPECT_FALSE(StyleChoice().IsFile());
    EXPECT_NE(StyleChoice::File("Deadhunt"), StyleChoice::FromText("Deadhunt"));
    EXPECT_EQ(StyleChoice::File("Deadhunt").SheetPath("/data/"), "Deadhunt");
}

}  // namespace
}  // namespace tolvane
