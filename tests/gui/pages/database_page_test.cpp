// The Database page with real widgets and real input events: the fields, the Enter-key item
// entry, the grid clicks, the buttons and the list file dialogs (fakes that answer at once).
#include "gui/pages/database_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "core/files/error.h"
#include "gui/widgets/item_grid.h"
#include "tests/support/fault_env.h"
#include "tests/support/qt_drops.h"
#include "tests/support/qt_widgets.h"
#include "tests/support/service_fakes.h"
#include "tests/support/site_fixture.h"

namespace tolvane {
namespace {

using testing::ClickByName;
using testing::CursorNotingChooser;
using testing::FakeMessages;
using testing::FindByName;
using testing::GetFile;
using testing::PutFile;
using testing::TempFolder;
using Lines = std::vector<std::string>;

class DatabasePageTest : public ::testing::Test {
  protected:
    DatabasePageTest() : page(list, messages, save_dialog, open_dialog) {}

    void SetUp() override {
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    QLineEdit* Field(const char* name) { return &FindByName<QLineEdit>(page, name); }
    std::string Text(const char* name) { return Field(name)->text().toStdString(); }
    std::string CurrentItemLabel() {
        return FindByName<QLabel>(page, "currentItemLabel").text().toStdString();
    }
    std::string Focused() {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName().toStdString() : std::string();
    }
    Lines Items() { return list.ItemLines().ToVector(); }
    // The grid's viewport, where the file manager drops files.
    QWidget* GridViewport() { return FindByName<ItemGrid>(page, "itemGrid").viewport(); }
    // Drops `paths` on the item grid as a file manager would, and waits until their pages are
    // read (beside the window's thread) and in the list.
    testing::DropOutcome DropAndWait(const std::vector<std::string>& paths) {
        const testing::DropOutcome outcome = testing::DropLocalFiles(GridViewport(), paths);
        EXPECT_TRUE(testing::WaitWhileBusy(&page, &DatabasePage::ScanFinished,
                                           [&] { return page.Scanning(); }));
        return outcome;
    }

    // Types over the field's whole text, as after a Tab into it.
    void Type(const char* field, const QString& text) {
        Field(field)->setFocus(Qt::TabFocusReason);
        Field(field)->selectAll();
        QTest::keyClicks(Field(field), text);
    }
    void PressEnter(const char* field) { QTest::keyClick(Field(field), Qt::Key_Return); }

    // A click on a cell of the grid; row 0 is the title row at the top of the view.
    void ClickCell(int column, int row) {
        auto* grid = &FindByName<ItemGrid>(page, "itemGrid");
        const int x = column == 0 ? grid->LinkColumnWidth() / 2
                                  : grid->LinkColumnWidth() + grid->CaptionColumnWidth() / 2;
        const int y = row * ItemGrid::kRowHeight + ItemGrid::kRowHeight / 2;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    }

    // What the grid asks of the list for a click on an item's caption.
    void Select(int row) { list.MoveRequest(Column::kCaption, row); }

    void UseItems(const Lines& lines) { list.SetItemLines(LineList(lines)); }

    ItemList list;
    FakeMessages messages;
    CursorNotingChooser save_dialog;
    CursorNotingChooser open_dialog;
    DatabasePage page;
};

// The designed layout, pinned to the pixel on purpose (docs/kept-on-purpose.md): these
// positions and sizes are the program's design, not a restatement of the code.
TEST_F(DatabasePageTest, ControlsSitWhereThePageDrawsThem) {
    const testing::DesignedControl controls[] = {
        {"itemGrid", {8, 24, 265, 241}, nullptr},
        {"captionField", {280, 80, 177, 21}, nullptr},
        {"linkField", {280, 128, 177, 21}, nullptr},
        {"captionHintLabel",
         {280, 48, 162, 26},
         "Use HTML tags or HTML code to create special effects"},
        {"moveUpButton", {288, 160, 25, 25}, ""},
        {"addItemButton", {344, 160, 100, 25}, "Add item"},
        {"moveDownButton", {288, 192, 25, 25}, ""},
        {"replaceItemButton", {344, 192, 100, 25}, "Replace item"},
        {"moveToTopButton", {288, 224, 25, 25}, ""},
        {"deleteItemButton", {344, 224, 100, 25}, "Delete item"},
        {"moveToBottomButton", {288, 256, 25, 25}, ""},
        {"clearListButton", {344, 256, 100, 25}, "Clear list"},
        {"saveListButton", {8, 272, 100, 25}, "Save list"},
        {"openListButton", {176, 272, 100, 25}, "Open list"},
    };
    testing::ExpectDesignedLayout(page, controls);
    const struct {
        const char* name;
        QPoint at;
        const char* text;
    } labels[] = {{"itemsLabel", {8, 8}, "All items"},
                  {"currentItemLabel", {280, 8}, "Current item: [1]"},
                  {"captionLabel", {280, 32}, "Item Caption"},
                  {"linkLabel", {280, 112}, "Item link"}};
    for (const auto& label : labels) {
        EXPECT_EQ(FindByName(page, label.name).pos(), label.at) << label.name;
        EXPECT_EQ(FindByName<QLabel>(page, label.name).text(), label.text) << label.name;
    }
    EXPECT_FALSE(FindByName<QLabel>(page, "captionHintLabel").font().bold());
    EXPECT_TRUE(FindByName<QPushButton>(page, "clearListButton").icon().isNull());
}

TEST_F(DatabasePageTest, ButtonsShowTheirGlyphsAtTheirOwnSize) {
    const struct {
        const char* name;
        int size;
    } glyphs[] = {{"addItemButton", 16},  {"replaceItemButton", 16}, {"deleteItemButton", 16},
                  {"saveListButton", 16}, {"openListButton", 16},    {"moveUpButton", 13},
                  {"moveDownButton", 13}, {"moveToTopButton", 12},   {"moveToBottomButton", 12}};
    for (const auto& glyph : glyphs) {
        auto* button = &FindByName<QPushButton>(page, glyph.name);
        EXPECT_FALSE(button->icon().isNull()) << glyph.name;
        EXPECT_EQ(button->iconSize(), QSize(glyph.size, glyph.size)) << glyph.name;
    }
    EXPECT_EQ(page.objectName(), "databasePage");
    EXPECT_EQ(page.size(), QSize(460, 300));
}

TEST_F(DatabasePageTest, StartsWithTheSampleItemAndFields) {
    EXPECT_EQ(Text("captionField"), "This is item caption");
    EXPECT_EQ(Text("linkField"), "http:\\\\www.example.com");
    EXPECT_EQ(CurrentItemLabel(), "Current item: [1]");
    EXPECT_EQ(Items(), Lines{"index.shtml=First record"});
}

TEST_F(DatabasePageTest, TabVisitsFieldsButtonsGridThenMoveButtons) {
    const QStringList expected = {"captionField",      "linkField",        "addItemButton",
                                  "replaceItemButton", "deleteItemButton", "saveListButton",
                                  "openListButton",    "clearListButton",  "itemGrid",
                                  "moveUpButton",      "moveDownButton",   "moveToTopButton",
                                  "moveToBottomButton"};
    QStringList visited;
    QWidget* widget = &FindByName(page, "captionField");
    do {
        if (expected.contains(widget->objectName()) && widget->parentWidget() == &page) {
            visited << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != &FindByName(page, "captionField"));
    EXPECT_EQ(visited, expected);
}

TEST_F(DatabasePageTest, CaptionEnterLinkEnterAppendsTheItem) {
    Type("captionField", "Second record");
    PressEnter("captionField");
    EXPECT_EQ(Focused(), "linkField");
    EXPECT_EQ(Items(), Lines{"index.shtml=First record"}) << "Enter in the caption field adds";
    Type("linkField", "second.html");
    PressEnter("linkField");

    EXPECT_EQ(Items(), (Lines{"index.shtml=First record", "second.html=Second record"}));
    EXPECT_EQ(Text("linkField"), "");
    EXPECT_EQ(Text("captionField"), "");
    EXPECT_EQ(Focused(), "captionField");
    // The new item is the current one, under the highlight.
    EXPECT_EQ(CurrentItemLabel(), "Current Item [2]");
    EXPECT_EQ(list.CursorRow(), 2);
}

// An item added at the end of a list longer than the grid shows lands under the highlight and
// in sight, wherever the grid stood; so does a blank item it fills out of sight.
TEST_F(DatabasePageTest, AnAddedItemIsHighlightedAndScrolledIntoView) {
    auto& grid = FindByName<ItemGrid>(page, "itemGrid");
    const auto row_in_view = [&grid](int row) {
        return row >= grid.FirstVisibleRow() &&
               row < grid.FirstVisibleRow() + grid.VisibleItemRows();
    };
    Lines lines;
    for (int i = 1; i <= 200; ++i) {
        lines.push_back("p" + std::to_string(i) + ".html=Page " + std::to_string(i));
    }
    UseItems(lines);
    ClickCell(1, 3);
    ASSERT_TRUE(row_in_view(3));

    Type("captionField", "New page");
    PressEnter("captionField");
    Type("linkField", "new.html");
    PressEnter("linkField");
    ASSERT_EQ(list.ItemCount(), 201);
    EXPECT_EQ(list.ItemLines()[200], "new.html=New page");
    EXPECT_EQ(list.CursorRow(), 201);
    EXPECT_EQ(page.Editor().CurrentRow(), 201);
    EXPECT_EQ(CurrentItemLabel(), "Current Item [201]");
    EXPECT_TRUE(row_in_view(201)) << "first row shown: " << grid.FirstVisibleRow();
    EXPECT_FALSE(row_in_view(3));

    // A blank item under the highlight, scrolled out of sight with the scroll bar.
    lines[99] = "=";
    UseItems(lines);
    Select(100);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    ASSERT_FALSE(row_in_view(100));
    Type("captionField", "Filled");
    PressEnter("captionField");
    Type("linkField", "filled.html");
    PressEnter("linkField");
    EXPECT_EQ(list.ItemLines()[99], "filled.html=Filled");
    EXPECT_EQ(list.ItemCount(), 200);
    EXPECT_EQ(list.CursorRow(), 100);
    EXPECT_TRUE(row_in_view(100)) << "first row shown: " << grid.FirstVisibleRow();
}

TEST_F(DatabasePageTest, EnterInEmptyLinkFieldAddsABlankItem) {
    Field("captionField")->clear();
    Field("linkField")->clear();
    Field("linkField")->setFocus();
    PressEnter("linkField");
    EXPECT_EQ(Items(), (Lines{"index.shtml=First record", "="}));
    EXPECT_EQ(Focused(), "captionField");
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(DatabasePageTest, AddItemButtonFillsTheBlankItemUnderTheCursor) {
    UseItems({"a=1", "="});
    Select(2);
    Field("linkField")->setText("b");
    Field("captionField")->setText("2");
    ClickByName(page, "addItemButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2"}));
    EXPECT_EQ(Focused(), "captionField");
    EXPECT_EQ(Text("linkField"), "");
}

TEST_F(DatabasePageTest, ClickingCellsShowsTheItem) {
    UseItems({"a.html=A", "b.html=B", "c.html=C"});
    ClickCell(1, 2);
    EXPECT_EQ(Text("linkField"), "b.html");
    EXPECT_EQ(Text("captionField"), "B");
    EXPECT_EQ(CurrentItemLabel(), "Current Item [2]");
    EXPECT_EQ(list.CursorRow(), 2);

    // The link column shows the item too, and the highlight goes with it.
    ClickCell(0, 3);
    EXPECT_EQ(Text("captionField"), "C");
    EXPECT_EQ(CurrentItemLabel(), "Current Item [3]");
    EXPECT_EQ(page.Editor().CurrentRow(), 3);
    EXPECT_EQ(page.Editor().CurrentColumn(), Column::kLink);
    EXPECT_EQ(list.CursorRow(), 3);

    ClickCell(1, 0);  // the title row is no item
    EXPECT_EQ(CurrentItemLabel(), "Current Item [3]");
}

TEST_F(DatabasePageTest, LeavingABlankItemByClickRemovesIt) {
    UseItems({"a=1", "b=2", "=", "d=4"});
    ClickCell(1, 3);
    EXPECT_EQ(CurrentItemLabel(), "Current Item [3]");
    ClickCell(1, 1);  // above the blank item: row 1 is selected under the cursor
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2", "d=4"}));
    EXPECT_EQ(list.CursorRow(), 1);
    EXPECT_EQ(CurrentItemLabel(), "Current Item [1]");
    EXPECT_EQ(Text("captionField"), "1");

    UseItems({"a=1", "=", "c=3", "d=4"});
    ClickCell(1, 2);
    ClickCell(1, 4);  // below it: the same item, one row higher
    EXPECT_EQ(Items(), (Lines{"a=1", "c=3", "d=4"}));
    EXPECT_EQ(list.CursorRow(), 3);
    EXPECT_EQ(CurrentItemLabel(), "Current Item [3]");
    EXPECT_EQ(Text("captionField"), "4");
}

TEST_F(DatabasePageTest, ReplaceWritesTheFieldsAndEmptiesThem) {
    UseItems({"a=1", "b=2", "c=3"});
    Select(2);
    Field("linkField")->setText("B.html");
    Field("captionField")->setText("Bee");
    FindByName(page, "replaceItemButton").setFocus(Qt::TabFocusReason);
    QTest::keyClick(&FindByName(page, "replaceItemButton"), Qt::Key_Space);

    EXPECT_EQ(Items(), (Lines{"a=1", "B.html=Bee", "c=3"}));
    EXPECT_EQ(Text("linkField"), "");
    EXPECT_EQ(Text("captionField"), "");
    EXPECT_EQ(Focused(), "replaceItemButton");
}

TEST_F(DatabasePageTest, LongCaptionsSurviveTheFields) {
    // Longer than a one-line field holds by default.
    const std::string caption(40000, 'k');
    UseItems({"a=1", "b=" + caption});
    Select(2);
    EXPECT_EQ(page.CaptionText(), caption);
    ClickByName(page, "replaceItemButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "b=" + caption}));
}

// Delete acts on the highlighted item; the row above then is both highlight and current item,
// so Replace writes the item the user sees marked.
TEST_F(DatabasePageTest, AfterAMoveDeleteAndReplaceActOnTheHighlightedItem) {
    UseItems({"a=1", "b=2", "c=3", "d=4", "e=5"});
    Select(3);
    ClickByName(page, "moveToBottomButton");  // the item goes to the bottom with the highlight
    ClickByName(page, "deleteItemButton");    // and is deleted: the highlight steps up to row 4
    ASSERT_EQ(Items(), (Lines{"a=1", "b=2", "d=4", "e=5"}));
    EXPECT_EQ(list.CursorRow(), 4);
    EXPECT_EQ(CurrentItemLabel(), "Current Item [4]");
    Field("linkField")->setText("x");
    Field("captionField")->setText("y");
    ClickByName(page, "replaceItemButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2", "d=4", "x=y"}));
    EXPECT_EQ(Text("linkField"), "");
}

// After Delete the fields show the item now highlighted, so Replace keeps it as it is unless the
// user typed over it.
TEST_F(DatabasePageTest, DeleteThenReplaceActsOnTheItemTheFieldsShow) {
    UseItems({"a=1", "b=2", "c=3", "d=4"});
    ClickCell(1, 2);
    ClickByName(page, "deleteItemButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "c=3", "d=4"}));
    EXPECT_EQ(Text("linkField"), "c");
    EXPECT_EQ(Text("captionField"), "3");
    EXPECT_EQ(CurrentItemLabel(), "Current Item [2]");
    ClickByName(page, "replaceItemButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "c=3", "d=4"}));

    ClickCell(1, 1);
    ClickByName(page, "deleteItemButton");
    EXPECT_EQ(Text("captionField"), "3");
    Type("captionField", "typed");
    ClickByName(page, "replaceItemButton");
    EXPECT_EQ(Items(), (Lines{"c=typed", "d=4"}));
}

TEST_F(DatabasePageTest, DeleteOnTheLastRowShowsTheItemAbove) {
    UseItems({"a=1", "b=2", "c=3", "d=4"});
    Select(4);
    ClickByName(page, "deleteItemButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2", "c=3"}));
    EXPECT_EQ(CurrentItemLabel(), "Current Item [3]");
    EXPECT_EQ(Text("captionField"), "3");

    UseItems({"a=1"});
    ClickByName(page, "deleteItemButton");  // the last item stays
    EXPECT_EQ(Items(), Lines{"a=1"});
}

TEST_F(DatabasePageTest, MoveButtonsMoveTheCurrentItem) {
    const struct {
        const char* button;
        Lines expected;
        const char* label;
    } cases[] = {
        {"moveUpButton", {"a", "c", "b", "d", "e"}, "Current Item [2]"},
        {"moveDownButton", {"a", "b", "d", "c", "e"}, "Current Item [4]"},
        {"moveToTopButton", {"c", "a", "b", "d", "e"}, "Current Item [1]"},
        {"moveToBottomButton", {"a", "b", "d", "e", "c"}, "Current Item [5]"},
    };
    for (const auto& move : cases) {
        UseItems({"a", "b", "c", "d", "e"});
        Select(3);
        ClickByName(page, move.button);
        EXPECT_EQ(Items(), move.expected) << move.button;
        EXPECT_EQ(CurrentItemLabel(), move.label) << move.button;
        EXPECT_EQ(Text("captionField"), "c") << move.button;
        // The highlight went with the moved item.
        EXPECT_EQ("Current Item [" + std::to_string(list.CursorRow()) + "]", move.label)
            << move.button;
    }

    // Six items, row 6 clicked, "Move to top": the highlight is on row 1, the moved item.
    UseItems({"a=1", "b=2", "c=3", "d=4", "e=5", "f=6"});
    ClickCell(1, 6);
    ClickByName(page, "moveToTopButton");
    EXPECT_EQ(CurrentItemLabel(), "Current Item [1]");
    EXPECT_EQ(list.CursorRow(), 1);
    EXPECT_EQ(list.CellText(Column::kCaption, list.CursorRow()), "6");
}

TEST_F(DatabasePageTest, ClearListAsksFirst) {
    UseItems({"a=1", "b=2"});
    messages.answer_yes = false;
    ClickByName(page, "clearListButton");
    EXPECT_EQ(messages.questions, Lines{"Confirmation|Clear list?"});
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2"}));

    messages.answer_yes = true;
    ClickByName(page, "clearListButton");
    EXPECT_EQ(Items(), Lines{"="});
    // The next item fills the blank one left behind.
    Type("captionField", "K");
    PressEnter("captionField");
    Type("linkField", "L");
    PressEnter("linkField");
    EXPECT_EQ(Items(), Lines{"L=K"});
}

TEST_F(DatabasePageTest, SaveListWritesTheChosenFile) {
    TempFolder folder;
    save_dialog.answers = {folder / "items"};
    ClickByName(page, "saveListButton");
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(GetFile(folder / "items.til"), "index.shtml=First record\r\n");
    // The dialog waits with the normal cursor; nothing is left over the program afterwards.
    EXPECT_EQ(save_dialog.cursors, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ClickByName(page, "saveListButton");  // cancelled: nothing happens
    EXPECT_EQ(save_dialog.shown(), 2);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(DatabasePageTest, SaveListIntoAMissingFolderShowsTheError) {
    TempFolder folder;
    save_dialog.answers = {folder / "missing/items"};
    ClickByName(page, "saveListButton");
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0].rfind("Cannot create file", 0), 0u) << messages.errors[0];
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DatabasePageTest, OpenListReplacesTheItems) {
    TempFolder folder;
    PutFile(folder / "list.til", "a=1\r\nb=2\nc");
    open_dialog.answers = {folder / "list.til", folder / "missing.til"};
    ClickByName(page, "openListButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2", "c"}));
    EXPECT_EQ(CurrentItemLabel(), "Current item: [1]");  // the cursor row still exists

    ClickByName(page, "openListButton");
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0].rfind("Cannot open file", 0), 0u) << messages.errors[0];
    EXPECT_EQ(Items(), (Lines{"a=1", "b=2", "c"}));
    EXPECT_EQ(open_dialog.cursors,
              (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// "Open list" would replace a changed list: it asks first, and Cancel keeps the list as it is.
TEST_F(DatabasePageTest, OpenListAsksFirstWhenTheListChanged) {
    TempFolder folder;
    PutFile(folder / "list.til", "a=1\r\n");
    const struct {
        SaveChoice answer;
        bool opens;
    } cases[] = {{SaveChoice::kCancel, false}, {SaveChoice::kDiscard, true}};
    for (const auto& c : cases) {
        UseItems({"typed=item"});
        messages.save_questions.clear();
        messages.save_answer = c.answer;
        open_dialog.answers = {folder / "list.til"};
        ClickByName(page, "openListButton");
        EXPECT_EQ(messages.save_questions, Lines{"The item list has changed. Save it?"});
        EXPECT_EQ(Items(), c.opens ? Lines{"a=1"} : Lines{"typed=item"});
    }
    // Just opened: nothing to lose, nothing asked.
    messages.save_questions.clear();
    open_dialog.answers = {folder / "list.til"};
    ClickByName(page, "openListButton");
    EXPECT_TRUE(messages.save_questions.empty());
}

// What the list's reading changed is told as a notice: a NUL byte ended the list early.
TEST_F(DatabasePageTest, OpeningAListCutByANulByteSaysWhere) {
    TempFolder folder;
    PutFile(folder / "nul.til", std::string("a=1\r\nb=\0\r\nc=3\r\n", 14));
    PutFile(folder / "utf16.til", std::string("\xFF\xFEx\0=\0y\0", 8));
    open_dialog.answers = {folder / "nul.til", folder / "utf16.til"};
    ClickByName(page, "openListButton");
    EXPECT_EQ(Items(), (Lines{"a=1", "b="}));
    EXPECT_EQ(
        messages.notices,
        (std::vector<std::string>{"The list \"" + folder.path() +
                                  "nul.til\" holds a NUL byte in line 2: only the items before "
                                  "it were read."}));
    ClickByName(page, "openListButton");
    EXPECT_EQ(Items(), (Lines{"x=y"}));
    EXPECT_EQ(messages.notices.size(), 1u);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(DatabasePageTest, OpeningAShorterListMovesToItsLastItem) {
    UseItems({"a=1", "b=2", "c=3", "d=4"});
    Select(4);
    TempFolder folder;
    PutFile(folder / "short.til", "x=9\r\ny=8\r\n");
    open_dialog.answers = {folder / "short.til"};
    ClickByName(page, "openListButton");
    EXPECT_EQ(Items(), (Lines{"x=9", "y=8"}));
    EXPECT_EQ(CurrentItemLabel(), "Current Item [2]");
    EXPECT_EQ(Text("linkField"), "y");
}

TEST_F(DatabasePageTest, AnErrorWhileTheGridHandlesAClickReachesTheErrorBox) {
    list.SetSelectionHandler([](Column, int, bool&) { throw Error("Selection failed"); });
    ClickCell(1, 1);
    EXPECT_EQ(messages.errors, Lines{"Selection failed"});
}

Lines FixtureLines() {
    Lines lines;
    for (const SitePage& page : testing::FixtureSitePages()) {
        lines.push_back(page.link + "=" + page.caption);
    }
    return lines;
}

TEST_F(DatabasePageTest, GridToolTipTellsThatPagesAndFoldersCanBeDropped) {
    const std::string tip = FindByName(page, "itemGrid").toolTip().toStdString();
    EXPECT_NE(tip.find("Drop web pages or site folders"), std::string::npos) << tip;
}

TEST_F(DatabasePageTest, DroppingASiteFolderAddsItsPagesAfterTheLastItem) {
    const testing::FixtureSite fixture;
    UseItems({"a.html=A", "b.html=B", "=", ""});
    Select(2);
    Type("captionField", "typed caption");
    const std::string label = CurrentItemLabel();

    const testing::DropOutcome outcome = DropAndWait({fixture.Site()});
    EXPECT_TRUE(outcome.entered);
    EXPECT_TRUE(outcome.dropped);
    Lines expected = {"a.html=A", "b.html=B"};
    for (const std::string& line : FixtureLines()) {
        expected.push_back(line);
    }
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(messages.notices, Lines{"Added 13 pages."});
    EXPECT_EQ(messages.notice_cursors, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(testing::ShownCursor(), Qt::ArrowCursor);
    EXPECT_TRUE(messages.errors.empty());
    // The current item keeps its row, so it and the fields stay as they were.
    EXPECT_EQ(list.CursorRow(), 2);
    EXPECT_EQ(CurrentItemLabel(), label);
    EXPECT_EQ(Text("captionField"), "typed caption");

    // The same drop again finds every page listed already.
    DropAndWait({fixture.Site()});
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(messages.notices.back(), "Added 0 pages; skipped 13 that were already in the list.");
}

TEST_F(DatabasePageTest, DroppedPagesAndFoldersComeInTheScansOrder) {
    const testing::FixtureSite fixture;
    UseItems({"="});
    DropAndWait({fixture.Site() + "/blog", fixture.Site() + "/notes.txt",
                 fixture.Site() + "/about.html", fixture.Site() + "/index.html"});
    EXPECT_EQ(Items(),
              (Lines{"../index.html=Fish &amp; Chips \xC3\xA9t\xC3\xA9 &lt;b&gt;",
                     "../about.html=About us", "../index.htm=The Blog", "../2024/post.shtml=post",
                     "../Old%20Post%20%231.html=Old post number one"}));
    EXPECT_EQ(messages.notices, Lines{"Added 5 pages."});
}

// A drop while the pages of another are read joins that scan (or follows it, had it ended): the
// list gets both drops' pages, in the order they were dropped, whatever the timing.
TEST_F(DatabasePageTest, TwoDropsInARowAddBothInTheirOrder) {
    const testing::FixtureSite fixture;
    UseItems({"="});
    testing::DropLocalFiles(GridViewport(), {fixture.Site() + "/blog"});
    DropAndWait({fixture.Site() + "/about.html"});
    EXPECT_EQ(Items(),
              (Lines{"../index.htm=The Blog", "../2024/post.shtml=post",
                     "../Old%20Post%20%231.html=Old post number one", "../about.html=About us"}));
    EXPECT_FALSE(FindByName(page, "scanProgress").isVisible());
    EXPECT_TRUE(messages.errors.empty());
}

// What the user did on a fresh page before a site was dropped on it.
enum class BeforeDrop {
    kNothing,
    kClickedTheStarter,
    kEditedTheStarter,
    kReplacedItUnchanged,
    kAddedAnItem,
    kOpenedAList,
    kClearedAfterAClick,
};

struct StarterDropCase {
    BeforeDrop before;
    bool pages_only;        // the list holds the site's pages alone, else after its items
    bool shows_first_page;  // the fields and the label follow the page in the current row
};

void PrintTo(const StarterDropCase& c, std::ostream* out) {
    const char* names[] = {
        "nothing",       "clicked the starter", "edited the starter",   "replaced it unchanged",
        "added an item", "opened a list",       "cleared after a click"};
    *out << names[static_cast<int>(c.before)];
}

class DropOnTheStarterTest : public DatabasePageTest,
                             public ::testing::WithParamInterface<StarterDropCase> {
  protected:
    void Prepare(BeforeDrop before) {
        switch (before) {
            case BeforeDrop::kNothing:
                break;
            case BeforeDrop::kClickedTheStarter:
                ClickCell(1, 1);
                break;
            case BeforeDrop::kEditedTheStarter:
                ClickCell(1, 1);
                Type("captionField", "Mine");
                ClickByName(page, "replaceItemButton");
                break;
            case BeforeDrop::kReplacedItUnchanged:
                ClickCell(1, 1);
                ClickByName(page, "replaceItemButton");
                break;
            case BeforeDrop::kAddedAnItem:
                Type("captionField", "Second");
                PressEnter("captionField");
                Type("linkField", "second.html");
                PressEnter("linkField");
                break;
            case BeforeDrop::kOpenedAList: {
                // A saved list may hold just the starter line: it is the user's list all the same.
                TempFolder folder;
                PutFile(folder / "starter.til", "index.shtml=First record\r\n");
                open_dialog.answers = {folder / "starter.til"};
                ClickByName(page, "openListButton");
                break;
            }
            case BeforeDrop::kClearedAfterAClick:
                ClickCell(1, 1);
                ClickByName(page, "clearListButton");
                break;
        }
    }
};

// A fresh page's starter item links to no page of the site: a dropped site takes its place.
// A list the user edited or opened keeps its items, the site's pages after them.
TEST_P(DropOnTheStarterTest, TheSiteReplacesOnlyAnUntouchedStarter) {
    const StarterDropCase& c = GetParam();
    const testing::FixtureSite fixture;
    Prepare(c.before);
    ASSERT_TRUE(messages.errors.empty()) << messages.errors.front();
    Lines expected = c.pages_only ? Lines{} : Items();
    for (const std::string& line : FixtureLines()) {
        expected.push_back(line);
    }
    const std::string caption = Text("captionField");
    const std::string label = CurrentItemLabel();

    DropAndWait({fixture.Site()});
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(messages.notices, Lines{"Added 13 pages."});
    EXPECT_TRUE(messages.errors.empty());
    if (c.shows_first_page) {
        // The fields showed the item the pages replaced: Replace must not write it back.
        const SitePage first = testing::FixtureSitePages().front();
        EXPECT_EQ(Text("linkField"), first.link);
        EXPECT_EQ(Text("captionField"), first.caption);
        EXPECT_EQ(CurrentItemLabel(), "Current Item [1]");
    } else {
        EXPECT_EQ(Text("captionField"), caption);
        EXPECT_EQ(CurrentItemLabel(), label);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropOnTheStarterTest,
    ::testing::Values(StarterDropCase{BeforeDrop::kNothing, true, false},
                      StarterDropCase{BeforeDrop::kClickedTheStarter, true, true},
                      StarterDropCase{BeforeDrop::kEditedTheStarter, false, false},
                      StarterDropCase{BeforeDrop::kReplacedItUnchanged, false, false},
                      StarterDropCase{BeforeDrop::kAddedAnItem, false, false},
                      StarterDropCase{BeforeDrop::kOpenedAList, false, false},
                      StarterDropCase{BeforeDrop::kClearedAfterAClick, true, true}));

}  // namespace
}  // namespace tolvane
