/*
 * Tests the item grid in a real window built by GridHarness. The grid's own state is read through
 * its accessors, the list's cursor through ItemList, and what the fields received through the
 * FakeFields counters. Moves are driven with real mouse, key and wheel events. The groups cover
 * the column layout and its border drag, painted pixels, cursor moves and the notifications they
 * fire, the removal of a blank item once the cursor leaves it, scrolling, lifetime, error routing
 * and file drops. Table-driven cases build a fresh harness for each case, so no case sees the
 * cursor or counters of the one before.
 */
#include "gui/widgets/item_grid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <memory>
#include <stdexcept>

#include "core/files/error.h"
#include "tests/gui/widgets/grid_harness.h"
#include "tests/support/qt_drops.h"

namespace tolvane {
namespace {

using ::testing::ElementsAre;
using testing::GridHarness;
using testing::NumberedLines;

// The fixture's harness is shared by every check in a test; tests that need several clean starts
// make their own GridHarness.
class ItemGridTest : public ::testing::Test {
  protected:
    GridHarness h;
};

// ---- Columns ----

TEST_F(ItemGridTest, StartsWithLinkColumn68AndCaptionColumn191) {
    // The harness found the grid by this name, so the constructor must set it.
    EXPECT_EQ(h.grid->objectName(), "itemGrid");
    EXPECT_FALSE(h.grid->verticalScrollBar()->isVisible());
    // These are the starting widths in a 265-pixel-wide grid with no scroll bar. The link column
    // is 0 to 67, a grid line sits at 68, and the caption fills what is left but for one more line
    // at its right edge.
    EXPECT_EQ(h.grid->LinkColumnWidth(), 68);
    EXPECT_EQ(h.grid->CaptionColumnWidth(), 191);
}

TEST_F(ItemGridTest, CaptionColumnFillsTheViewportAfterResizeAndScrollBar) {
    h.grid->resize(400, 241);
    // The caption width is derived, not stored: the viewport width, less the link column, less the
    // two one-pixel grid lines.
    EXPECT_EQ(h.grid->CaptionColumnWidth(), h.grid->viewport()->width() - 68 - 2);
    const int without_bar = h.grid->CaptionColumnWidth();

    h.list.SetItemLines(NumberedLines(100));  // the scroll bar appears and narrows the viewport
    // The scroll bar is shown and the viewport narrowed in later layout events, so they are run
    // before the width is read again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.grid->verticalScrollBar()->isVisible());
    EXPECT_LT(h.grid->CaptionColumnWidth(), without_bar);
    EXPECT_EQ(h.grid->CaptionColumnWidth(), h.grid->viewport()->width() - 68 - 2);
}

TEST_F(ItemGridTest, DraggingTheTitleBorderSetsTheLinkColumn) {
    QWidget* viewport = h.Viewport();
    // The press needs only to be near the border at x 68, not on it. The new width follows the
    // mouse's movement rather than its position: 68 + (122 - 70) = 120.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(70, 9));  // 2 px right of the border
    QTest::mouseMove(viewport, QPoint(122, 9));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(122, 9));
    EXPECT_EQ(h.grid->LinkColumnWidth(), 120);
    EXPECT_EQ(h.grid->CaptionColumnWidth(), viewport->width() - 120 - 2);
    // Resizing a column is not a cursor move, so the fields hear nothing.
    EXPECT_EQ(h.fields.notifications, 0);

    // The wider link column takes clicks that went to the caption before.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(100, 28));
    // Row 1 spans y 19 to 36, so y 28 is inside it, and x 100 is now left of the border at 120.
    EXPECT_EQ(h.editor.CurrentColumn(), Column::kLink);

    // The border cannot be dragged past the viewport.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(120, 9));
    QTest::mouseMove(viewport, QPoint(1000, 9));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(1000, 9));
    // The link column is clamped so the two grid lines still fit, which leaves the caption column
    // at zero width rather than negative.
    EXPECT_EQ(h.grid->LinkColumnWidth(), viewport->width() - 2);
    EXPECT_EQ(h.grid->CaptionColumnWidth(), 0);
}

TEST_F(ItemGridTest, PressOnTheTitleRowAwayFromTheBorderDoesNothing) {
    // x 150 is far from the border at 68, so this press starts no resize and the drag that follows
    // is ignored.
    QTest::mousePress(h.Viewport(), Qt::LeftButton, {}, QPoint(150, 9));
    QTest::mouseMove(h.Viewport(), QPoint(200, 9));
    QTest::mouseRelease(h.Viewport(), Qt::LeftButton, {}, QPoint(200, 9));
    EXPECT_EQ(h.grid->LinkColumnWidth(), 68);
    EXPECT_EQ(h.fields.notifications, 0);
}

// ---- Painting ----

TEST_F(ItemGridTest, PaintsButtonFaceTitleGridLinesAndTheCursorCell) {
    // With three items the cursor stays on row 1, in the caption column, which is where the
    // highlight is expected below.
    h.list.SetItemLines(NumberedLines(3));
    const QImage image = h.Viewport()->grab().toImage();
    const QPalette& palette = h.grid->palette();
    const auto color = [&](QPalette::ColorRole role) { return palette.color(role).rgb(); };
    // The x of the right-hand grid line: the link column, one line, then the caption column.
    const int right = 68 + 1 + h.grid->CaptionColumnWidth();

    EXPECT_EQ(image.pixel(1, 1), color(QPalette::Button));  // title cell
    EXPECT_EQ(image.pixel(1, 20), color(QPalette::Base));   // row 1, link cell
    // Row 1's caption cell is the cursor cell, so only it takes the highlight; row 1's link cell
    // at (1, 20) stays Base.
    EXPECT_EQ(image.pixel(right - 5, 30), color(QPalette::Highlight));
    EXPECT_EQ(image.pixel(right - 5, 49), color(QPalette::Base));  // row 2, caption cell
    const QRgb line = color(QPalette::Mid);
    EXPECT_EQ(image.pixel(68, 5), line);  // between the title cells
    EXPECT_EQ(image.pixel(5, 18), line);  // under the title row
    EXPECT_EQ(image.pixel(right, 5), line);
    // Rows are taken as 19 pixels apart, so the line under row n lies at 18 + 19n.
    EXPECT_EQ(image.pixel(5, 18 + 3 * 19), line);  // under row 3
}

TEST_F(ItemGridTest, TitleRowStaysWhileRowsScroll) {
    h.list.SetItemLines(NumberedLines(100));
    // The scroll value counts the rows scrolled past, so the first visible row is value + 1.
    h.grid->verticalScrollBar()->setValue(50);
    EXPECT_EQ(h.grid->FirstVisibleRow(), 51);
    // y 5 is still in the title row, which RowAt reports as row 0 whatever the scroll position.
    EXPECT_EQ(h.grid->RowAt(5), 0);
    // y 19 is the first item line under the fixed title row, now showing row 51.
    EXPECT_EQ(h.grid->RowAt(19), 51);
    const QImage image = h.Viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(1, 1), h.grid->palette().color(QPalette::Button).rgb());
}

TEST_F(ItemGridTest, CellTextIsCutAtTheCellEdge) {
    // The first item is a 300-character link with an empty caption. That text is far wider than
    // its 68-pixel cell.
    h.list.SetItemLines(LineList{std::string(300, 'W') + "=", "b=c"});
    // The cursor goes to row 2 so that row 1's caption cell keeps the Base colour the loop
    // compares against.
    h.PlaceCursor(2);
    const QImage image = h.Viewport()->grab().toImage();
    const QRgb base = h.grid->palette().color(QPalette::Base).rgb();
    bool link_cell_inked = false;
    for (int y = 19; y < 37; ++y) {
        // Some ink must reach the last pixels of the link cell, or the check below would pass for
        // a cell that drew nothing.
        for (int x = 60; x < 68; ++x) {
            link_cell_inked |= image.pixel(x, y) != base;
        }
        // Every caption pixel of row 1, up to the right-hand grid line, must be bare: the link
        // text is clipped at its own cell.
        for (int x = 69; x < image.width() - 1; ++x) {
            ASSERT_EQ(image.pixel(x, y), base) << "caption cell of row 1 at " << x << "," << y;
        }
    }
    EXPECT_TRUE(link_cell_inked);
}

// The pixels of a cell's text: `width` pixels from `left`, in item row `row` (the first shown).
QImage CellPixels(const QImage& image, int left, int row, int width) {
    // Row 0 is the title row, so item row n starts n row pitches down the viewport.
    return image.copy(left, row * ItemGrid::kRowPitch, width, ItemGrid::kRowHeight);
}

// A cell shows its bytes as the fields do: Windows-1252 where they are no UTF-8, so "caf\xE9"
// looks as "café" in UTF-8 does; a link shows its stored "&#61;" as the "=" it was typed as.
TEST_F(ItemGridTest, CellsShowTheirBytesAsTheFieldsShowThem) {
    // Rows 1 and 2 hold the same text in Windows-1252 and in UTF-8. In row 3 the link is stored
    // with "&#61;". Row 4 has an empty link, and its caption is everything after the first "=".
    // Row 5 has no "=" at all.
    h.list.SetItemLines(LineList{"caf\xE9=caf\xE9 \x93x\x94",
                                 "caf\xC3\xA9=caf\xC3\xA9 \xE2\x80\x9Cx\xE2\x80\x9D",
                                 "a&#61;b=", "=a=b", "x"});
    // The cursor goes to row 5 so that rows 1 to 4 carry no highlight and their crops differ only
    // by text.
    h.PlaceCursor(5);
    const QImage image = h.Viewport()->grab().toImage();
    const int caption_left = h.grid->LinkColumnWidth() + 1;
    const int width = 60;
    EXPECT_EQ(CellPixels(image, 0, 1, width), CellPixels(image, 0, 2, width));
    EXPECT_EQ(CellPixels(image, caption_left, 1, width), CellPixels(image, caption_left, 2, width));
    // Row 3's link and row 4's caption should both read "a=b".
    EXPECT_EQ(CellPixels(image, 0, 3, width), CellPixels(image, caption_left, 4, width));
    // A link cell with other text must differ at this crop width, so the equal crops above mean
    // equal text and not two empty cells.
    EXPECT_NE(CellPixels(image, 0, 3, width), CellPixels(image, 0, 5, width));
}

// ---- Clicks and drags ----

TEST_F(ItemGridTest, ClickOnCaptionCellSelectsTheItemAndMovesTheCursor) {
    h.list.SetItemLines(NumberedLines(3));
    // A click on a cell is a move request to it. The fields are filled from the item, and the
    // label shows its row.
    h.Click(1, 3);
    EXPECT_EQ(h.list.CursorRow(), 3);
    EXPECT_EQ(h.editor.CurrentRow(), 3);
    EXPECT_EQ(h.fields.link, "link3");
    EXPECT_EQ(h.fields.caption, "caption3");
    EXPECT_EQ(h.fields.label, "Current Item [3]");

    h.Click(1, 3);  // the cursor cell itself is still a request
    // Each click counts, even a second one on the cell the cursor is already on.
    EXPECT_EQ(h.fields.notifications, 2);

    // A double click is two clicks: Qt sends press, release, double click, release.
    QTest::mouseClick(h.Viewport(), Qt::LeftButton, {}, h.CellCenter(0, 2));
    // The double-click event acts as one more press. The extra release adds nothing, so the count
    // rises by two here.
    QTest::mouseDClick(h.Viewport(), Qt::LeftButton, {}, h.CellCenter(0, 2));
    QTest::mouseRelease(h.Viewport(), Qt::LeftButton, {}, h.CellCenter(0, 2));
    EXPECT_EQ(h.fields.notifications, 4);
    EXPECT_EQ(h.editor.CurrentRow(), 2);
}

// The highlight is always the current item: a click on a link cell moves it there too.
TEST_F(ItemGridTest, ClickOnLinkCellSelectsTheItemAndTakesTheHighlight) {
    h.list.SetItemLines(NumberedLines(3));
    h.Click(0, 3);
    EXPECT_EQ(h.editor.CurrentRow(), 3);
    EXPECT_EQ(h.editor.CurrentColumn(), Column::kLink);
    EXPECT_EQ(h.fields.label, "Current Item [3]");
    EXPECT_EQ(h.list.CursorRow(), 3);
    const QImage image = h.Viewport()->grab().toImage();
    const QRgb highlight = h.grid->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(image.pixel(h.CellCenter(0, 3).x(), 3 * ItemGrid::kRowPitch + 2), highlight);
    EXPECT_NE(image.pixel(h.CellCenter(0, 1).x(), ItemGrid::kRowPitch + 2), highlight);
}

TEST_F(ItemGridTest, ClicksOnTitleRowAndBelowTheLastRowRequestNothing) {
    h.list.SetItemLines(NumberedLines(2));
    // Clicks on the title row, below the last row and with the right button are not requests. The
    // cursor keeps the row 1 that SetItemLines gave it.
    h.Click(1, 0);
    h.Click(0, 0);
    QTest::mouseClick(h.Viewport(), Qt::LeftButton, {}, QPoint(150, 200));
    QTest::mouseClick(h.Viewport(), Qt::RightButton, {}, h.CellCenter(1, 2));
    EXPECT_EQ(h.fields.notifications, 0);
    EXPECT_EQ(h.list.CursorRow(), 1);
}

// Six items, a blank item in row 4 under the cursor.
TEST_F(ItemGridTest, ClickAwayFromABlankItemRemovesIt) {
    struct Case {
        int clicked_row;
        int cursor_after;
        int notifications;
        int current_row_after;
    };
    // Each case has fields for the clicked row, the cursor after the removal, the notification
    // count and the current row. Clicking above the blank item keeps the row number. Clicking row
    // 6 lands on row 5, because "f=6" moves up once row 4 is gone.
    for (const Case& c : {Case{2, 2, 1, 2}, Case{6, 5, 1, 5}}) {
        SCOPED_TRACE(c.clicked_row);
        // Each case needs its own window and list, so it builds a harness apart from the
        // fixture's.
        GridHarness g;
        g.list.SetItemLines(LineList{"a=1", "b=2", "c=3", "=", "e=5", "f=6"});
        g.PlaceCursor(4);
        g.Click(1, c.clicked_row);
        EXPECT_THAT(g.Lines(), ElementsAre("a=1", "b=2", "c=3", "e=5", "f=6"));
        EXPECT_EQ(g.list.CursorRow(), c.cursor_after);
        // The removal and the move together fire a single notification, for the row that was
        // landed on.
        EXPECT_EQ(g.fields.notifications, c.notifications);
        EXPECT_EQ(g.editor.CurrentRow(), c.current_row_after);
    }
}

TEST_F(ItemGridTest, DragWithTheButtonHeldMovesTheCursorAndScrollsPastTheEdge) {
    h.list.SetItemLines(NumberedLines(50));
    QWidget* viewport = h.Viewport();
    // The press on row 1 is itself a request and counts as the first notification.
    QTest::mousePress(viewport, Qt::LeftButton, {}, h.CellCenter(1, 1));
    QTest::mouseMove(viewport, h.CellCenter(1, 4));
    EXPECT_EQ(h.list.CursorRow(), 4);
    // The mouse moves but stays in the same cell, so no request is made and the count stays at
    // two.
    QTest::mouseMove(viewport, h.CellCenter(1, 4) + QPoint(5, 1));  // same cell: no request
    EXPECT_EQ(h.fields.notifications, 2);

    const QPoint below(150, viewport->height() + 10);
    for (int i = 0; i < 20; ++i) {
        // The x alternates by one pixel so that each move is a distinct event below the viewport.
        // Each one lets the grid scroll on and move the cursor past the first page.
        QTest::mouseMove(viewport, below + QPoint(i % 2, 0));
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    // The cursor has gone beyond the rows of the first page, and scrolling kept it on screen.
    EXPECT_GT(h.list.CursorRow(), h.grid->VisibleItemRows());
    EXPECT_TRUE(h.CursorVisible());
}

// ---- Keys and wheel ----

TEST_F(ItemGridTest, KeysAreMoveRequestsToTheirCells) {
    struct Case {
        const char* name;
        int start;
        int key;
        Qt::KeyboardModifiers modifiers;
        int cursor_after;
        // In this column 0 is the link column and 1 the caption. Vertical keys keep the caption
        // column that PlaceCursor sets, and Left and Tab land on the link column.
        int notified_row;  // 0: no notification
        int notified_column;
    };
    // The page size is read from the fixture's grid. Each case's harness has the same geometry, so
    // it gives the same number.
    const int page = h.grid->VisibleItemRows();
    // Moves that would leave the rows stop at row 1 or 30 and fire nothing. Page keys are clamped
    // to the ends. Right is already in the caption column, so it fires nothing. Tab from a caption
    // goes to the next row's link cell, and Shift+Tab goes to the same row's link cell.
    const Case cases[] = {
        {"Down", 1, Qt::Key_Down, {}, 2, 2, 1},
        {"Down at the last row", 30, Qt::Key_Down, {}, 30, 0, 0},
        {"Up", 5, Qt::Key_Up, {}, 4, 4, 1},
        {"Up at row 1", 1, Qt::Key_Up, {}, 1, 0, 0},
        {"Ctrl+Up", 5, Qt::Key_Up, Qt::ControlModifier, 1, 1, 1},
        {"Ctrl+Down", 5, Qt::Key_Down, Qt::ControlModifier, 30, 30, 1},
        {"Ctrl+Down at the last row", 30, Qt::Key_Down, Qt::ControlModifier, 30, 0, 0},
        {"Home", 5, Qt::Key_Home, {}, 1, 1, 1},
        {"End", 5, Qt::Key_End, {}, 30, 30, 1},
        {"Page Down", 1, Qt::Key_PageDown, {}, 1 + page, 1 + page, 1},
        {"Page Down near the end", 25, Qt::Key_PageDown, {}, 30, 30, 1},
        {"Page Up", 20, Qt::Key_PageUp, {}, 20 - page, 20 - page, 1},
        {"Page Up near the top", 3, Qt::Key_PageUp, {}, 1, 1, 1},
        {"Left", 5, Qt::Key_Left, {}, 5, 5, 0},
        {"Right", 5, Qt::Key_Right, {}, 5, 0, 0},
        {"Tab", 5, Qt::Key_Tab, {}, 6, 6, 0},
        {"Tab at the last cell", 30, Qt::Key_Tab, {}, 30, 0, 0},
        {"Shift+Tab", 5, Qt::Key_Tab, Qt::ShiftModifier, 5, 5, 0},
        {"Backtab", 5, Qt::Key_Backtab, Qt::ShiftModifier, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridHarness g;
        g.list.SetItemLines(NumberedLines(30));
        g.PlaceCursor(c.start);
        g.Key(c.key, c.modifiers);
        EXPECT_EQ(g.list.CursorRow(), c.cursor_after);
        if (c.notified_row == 0) {
            EXPECT_EQ(g.fields.notifications, 0);
        } else {
            EXPECT_EQ(g.fields.notifications, 1);
            EXPECT_EQ(g.editor.CurrentRow(), c.notified_row);
            EXPECT_EQ(static_cast<int>(g.editor.CurrentColumn()), c.notified_column);
        }
        // After each key, even one that changed nothing, the cursor row must be on screen.
        EXPECT_TRUE(g.CursorVisible());
    }
}

TEST_F(ItemGridTest, KeyMoveAwayFromABlankItemRemovesIt) {
    h.list.SetItemLines(LineList{"a=1", "=", "c=3"});
    h.PlaceCursor(2);
    // Row 3 becomes row 2 once the blank item at row 2 is gone.
    h.Key(Qt::Key_Down);  // the request for row 3 becomes one for row 2, now showing c
    EXPECT_THAT(h.Lines(), ElementsAre("a=1", "c=3"));
    EXPECT_EQ(h.list.CursorRow(), 2);
    EXPECT_EQ(h.fields.caption, "3");
}

// Tab and Shift+Tab walk the cells row by row and leave the grid past its last cell and before
// its first; Ctrl+Tab and Ctrl+Shift+Tab leave it from any cell. No keyboard trap.
TEST_F(ItemGridTest, TabWalksTheCellsThenLeavesTheGridAsCtrlTabDoes) {
    auto* before = new QLineEdit(&h.window);
    auto* after = new QLineEdit(&h.window);
    before->move(8, 2);
    after->move(8, 270);
    // The grid is placed between the two line edits in the tab order, so leaving it forward or
    // back has a known target.
    QWidget::setTabOrder(before, h.grid);
    QWidget::setTabOrder(h.grid, after);
    before->show();
    after->show();
    h.window.activateWindow();
    // Key focus only moves between widgets of the active window, so the test stops here if the
    // window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    h.list.SetItemLines(NumberedLines(3));
    const auto cursor = [&] { return std::pair(h.list.CursorColumn(), h.list.CursorRow()); };

    after->setFocus();
    h.Click(1, 2);
    ASSERT_TRUE(h.grid->hasFocus());  // a click takes the focus
    h.Key(Qt::Key_Tab);
    // Tab from row 2's caption wraps to the next row's link cell.
    EXPECT_EQ(cursor(), std::pair(Column::kLink, 3));
    h.Key(Qt::Key_Tab);
    EXPECT_EQ(cursor(), std::pair(Column::kCaption, 3));
    h.Key(Qt::Key_Tab);  // past the last cell
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Leaving the grid does not move its cursor.
    EXPECT_EQ(cursor(), std::pair(Column::kCaption, 3));

    h.Click(1, 1);
    h.Key(Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab from row 1's caption steps back to its link cell and keeps the focus in the grid.
    EXPECT_EQ(cursor(), std::pair(Column::kLink, 1));
    EXPECT_TRUE(h.grid->hasFocus());
    h.Key(Qt::Key_Backtab, Qt::ShiftModifier);  // before the first cell
    EXPECT_EQ(QApplication::focusWidget(), before);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus_after;
    } leaving[] = {{Qt::Key_Tab, Qt::ControlModifier, after},
                   {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, before},
                   {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before}};
    for (const auto& c : leaving) {
        h.Click(1, 2);
        // The count is taken after the click, since that click itself notifies. The leaving keys
        // must add nothing.
        const int notifications = h.fields.notifications;
        h.Key(c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.focus_after);
        // Ctrl+Tab leaves from a middle cell and leaves the cursor on it.
        EXPECT_EQ(cursor(), std::pair(Column::kCaption, 2));
        EXPECT_EQ(h.fields.notifications, notifications);
    }
}

// The cell under the cursor is framed while the grid has the focus, whatever gave it.
TEST_F(ItemGridTest, ShowsWhereTheFocusIs) {
    auto* other = new QLineEdit(&h.window);
    other->move(8, 270);
    other->show();
    h.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    h.list.SetItemLines(NumberedLines(3));
    // OtherFocusReason is used so the frame cannot depend on the focus coming from a key or a
    // click.
    other->setFocus(Qt::OtherFocusReason);
    const QImage without_focus = h.Viewport()->grab().toImage();
    h.grid->setFocus(Qt::OtherFocusReason);
    const QImage with_focus = h.Viewport()->grab().toImage();
    // This is row 1's caption cell, where the cursor sits after SetItemLines.
    const QRect cursor_cell(h.grid->LinkColumnWidth() + 1, ItemGrid::kRowPitch,
                            h.grid->CaptionColumnWidth(), ItemGrid::kRowHeight);
    EXPECT_NE(with_focus.copy(cursor_cell), without_focus.copy(cursor_cell));
    // Row 2 is compared as a full 19-pixel band: the focus changes only the cursor cell.
    EXPECT_EQ(with_focus.copy(0, 2 * ItemGrid::kRowPitch, with_focus.width(), 19),
              without_focus.copy(0, 2 * ItemGrid::kRowPitch, with_focus.width(), 19));
}

TEST_F(ItemGridTest, OtherKeysChangeNothing) {
    h.list.SetItemLines(LineList{"a=1", "=", "c=3"});
    h.PlaceCursor(2);
    // None of these keys edits or moves the cursor. A blank item under the cursor survives them
    // all, and only Escape or moving away removes one.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2, Qt::Key_Delete, Qt::Key_Insert,
                    Qt::Key_A, Qt::Key_Space}) {
        h.Key(key);
    }
    EXPECT_THAT(h.Lines(), ElementsAre("a=1", "=", "c=3"));
    EXPECT_EQ(h.list.CursorRow(), 2);
    EXPECT_EQ(h.fields.notifications, 0);
}

TEST_F(ItemGridTest, EscRemovesOnlyABlankItemUnderTheCursor) {
    h.list.SetItemLines(LineList{"a=1", "b=2", "="});
    // Row 1 is not blank, so Escape leaves all three items.
    h.PlaceCursor(1);
    h.Key(Qt::Key_Escape);
    EXPECT_EQ(h.list.ItemCount(), 3);

    h.PlaceCursor(3);  // the blank item is the last: the cursor first steps up to row 2
    h.Key(Qt::Key_Escape);
    EXPECT_THAT(h.Lines(), ElementsAre("a=1", "b=2"));
    // Removing the blank item updates the fields, so the label follows the cursor to row 2.
    EXPECT_EQ(h.list.CursorRow(), 2);
    EXPECT_EQ(h.fields.label, "Current Item [2]");
}

TEST_F(ItemGridTest, WheelStepsOneRowPerNotchWithinTheRows) {
    h.list.SetItemLines(NumberedLines(10));
    // A negative delta turns the wheel toward the user and moves the cursor down one row per
    // notch: 1 to 2, then three notches to 5.
    h.Wheel(-120);
    EXPECT_EQ(h.list.CursorRow(), 2);
    h.Wheel(-360);
    EXPECT_EQ(h.list.CursorRow(), 5);
    h.Wheel(60);  // half a notch waits for the other half
    EXPECT_EQ(h.list.CursorRow(), 5);
    h.Wheel(60);
    EXPECT_EQ(h.list.CursorRow(), 4);
    // Each row stepped is its own request: 1 + 3 + 1 = 5.
    EXPECT_EQ(h.fields.notifications, 5);

    h.fields.notifications = 0;
    // Twenty notches up from row 4 stop at row 1. Only the three real steps notify, as do the nine
    // from row 1 down to 10. The notches past either end add nothing.
    h.Wheel(120 * 20);
    EXPECT_EQ(h.list.CursorRow(), 1);
    h.Wheel(120);
    h.Wheel(-120 * 50);
    EXPECT_EQ(h.list.CursorRow(), 10);
    h.Wheel(-120);
    EXPECT_EQ(h.fields.notifications, 3 + 9);
}

// ---- Scrolling ----

TEST_F(ItemGridTest, CursorMovesScrollItIntoView) {
    h.list.SetItemLines(NumberedLines(1000));
    h.Key(Qt::Key_End);
    EXPECT_EQ(h.list.CursorRow(), 1000);
    EXPECT_TRUE(h.CursorVisible());
    // Scrolling to the last row puts the scroll bar at its maximum.
    EXPECT_EQ(h.grid->verticalScrollBar()->value(), h.grid->verticalScrollBar()->maximum());
    for (int i = 0; i < 5; ++i) {
        h.Key(Qt::Key_PageUp);
        EXPECT_TRUE(h.CursorVisible());
    }
    h.Key(Qt::Key_Home);
    EXPECT_EQ(h.grid->FirstVisibleRow(), 1);

    // Scrolling alone leaves the cursor where it is; the next key brings it back.
    h.grid->verticalScrollBar()->setValue(500);
    EXPECT_EQ(h.list.CursorRow(), 1);
    h.Key(Qt::Key_Down);
    EXPECT_TRUE(h.CursorVisible());
}

TEST_F(ItemGridTest, ShorterListMovesTheCursorToTheNewLastRowInView) {
    h.list.SetItemLines(NumberedLines(500));
    h.Key(Qt::Key_End);
    // The cursor was on row 500, which no longer exists, so the shorter list clamps it to its last
    // row and notifies the fields.
    h.list.SetItemLines(NumberedLines(40));
    EXPECT_EQ(h.list.CursorRow(), 40);
    EXPECT_TRUE(h.CursorVisible());
    EXPECT_EQ(h.fields.label, "Current Item [40]");
}

TEST_F(ItemGridTest, ThumbDragScrollsWhileHeld) {
    h.list.SetItemLines(NumberedLines(1000));
    QScrollBar* bar = h.grid->verticalScrollBar();
    // While the thumb is held, each slider position is applied at once, so the rows follow the
    // drag before release.
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    EXPECT_EQ(h.grid->FirstVisibleRow(), 301);
    // The thumb is let go so the slider is not left held.
    bar->setSliderDown(false);
}

TEST_F(ItemGridTest, ScrollRangeOfAMillionItemsComesFromTheRowCount) {
    h.list.SetItemLines(NumberedLines(1'000'000));
    QScrollBar* bar = h.grid->verticalScrollBar();
    // The range counts rows and not pixels: the maximum is the row count less one page, and one
    // page step is one screen of rows.
    EXPECT_EQ(bar->maximum(), 1'000'000 - h.grid->VisibleItemRows());
    EXPECT_EQ(bar->pageStep(), h.grid->VisibleItemRows());
    h.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(h.list.CursorRow(), 1'000'000);
    EXPECT_TRUE(h.CursorVisible());
    // After Ctrl+Down the last page is shown, so the row just above the last one is on screen and
    // can be clicked.
    h.Click(1, 1'000'000 - 1);
    EXPECT_EQ(h.fields.caption, "caption999999");
}

// ---- Lifetime and errors ----

TEST(ItemGridLifetime, ListOutlivesTheGrid) {
    ItemList list;
    {
        // The messages are declared before the window, so they are destroyed after it and the grid
        // never holds a dangling reference to them.
        testing::FakeMessages messages;
        QWidget window;
        new ItemGrid(list, messages, &window);
    }
    // The new list already holds one item, so one append makes two.
    list.AppendItem("a", "b");  // must not reach the destroyed grid
    EXPECT_EQ(list.ItemCount(), 2);
}

TEST(ItemGridErrors, AnErrorWhileHandlingInputGoesToTheErrorBox) {
    ItemList list;
    // Every move request fails with this error.
    list.SetSelectionHandler([](Column, int, bool&) { throw Error("Selection failed"); });
    testing::FakeMessages messages;
    QWidget window;
    auto* grid = new ItemGrid(list, messages, &window);
    grid->setGeometry(0, 0, 265, 241);
    window.show();
    // With the grid at the window's origin and the default widths, this point is in row 1's
    // caption cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(100, 28));
    // Left asks for the link cell, so both the click and the key fail and each error reaches the
    // message box once.
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_THAT(messages.errors, ElementsAre("Selection failed", "Selection failed"));
}

// Drops reach the handler as local paths, in the drop's order, and only while one is set; a
// handler's error goes to the error box like any input's.
TEST_F(ItemGridTest, DroppedFilesReachTheHandlerAsLocalPaths) {
    // Without a handler the grid refuses the drag at entry.
    EXPECT_FALSE(testing::DropLocalFiles(h.Viewport(), {"/site/a.html"}).entered);

    std::vector<std::vector<std::string>> drops;
    h.grid->SetDropHandler([&](const std::vector<std::string>& paths) {
        drops.push_back(paths);
        if (paths.front() == "/fails") {
            throw Error("The scan failed");
        }
    });
    const testing::DropOutcome outcome =
        testing::DropLocalFiles(h.Viewport(), {"/site/b folder", "/site/a #1.html"});
    EXPECT_TRUE(outcome.entered);
    EXPECT_TRUE(outcome.dropped);
    EXPECT_THAT(drops, ElementsAre(ElementsAre("/site/b folder", "/site/a #1.html")));
    // Only local files are accepted; a text drag is refused even while a handler is set.
    EXPECT_FALSE(testing::TextDragEnters(h.Viewport()));

    testing::DropLocalFiles(h.Viewport(), {"/fails"});
    // The handler's error, thrown during the drop, is sent to the message box and not passed on.
    EXPECT_THAT(h.messages.errors, ElementsAre("The scan failed"));

    // Clearing the handler makes the grid refuse drops again.
    h.grid->SetDropHandler(nullptr);
    EXPECT_FALSE(testing::DropLocalFiles(h.Viewport(), {"/site/a.html"}).entered);
}

}  // namespace
}  // namespace tolvane
