#include "gui/widgets/item_grid_accessible.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "gui/widgets/accessibility.h"
#include "tests/gui/widgets/grid_harness.h"

namespace tolvane {
namespace {

using ::testing::ElementsAre;
using testing::GridHarness;

class ItemGridAccessibleTest : public ::testing::Test {
  protected:
    // Before any grid is made: Qt keeps the first interface made for a widget.
    static void SetUpTestSuite() { InstallAccessibleRoles(); }

    ItemGridAccessibleTest() {
        h.window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&h.window));
        h.list.SetItemLines(
            LineList::Split("a.html=Apple pie\nb.php?id&#61;2=Banana bread\nc.html=Cherry "
                            "cake\nd.html=Date loaf\n"));
        h.PlaceCursor(1);
        grid = QAccessible::queryAccessibleInterface(h.grid);
        table = grid->tableInterface();
    }

    static std::string Name(QAccessibleInterface* iface) {
        return iface == nullptr ? "(none)" : iface->text(QAccessible::Name).toStdString();
    }
    std::string CellName(int row, int column) const { return Name(table->cellAt(row, column)); }
    std::string FocusedName() const { return Name(grid->focusChild()); }

    GridHarness h;
    QAccessibleInterface* grid = nullptr;
    QAccessibleTableInterface* table = nullptr;
};

TEST_F(ItemGridAccessibleTest, IsATableOfTheItemsWithTheTitleRowAsColumnHeaders) {
    EXPECT_EQ(grid->role(), QAccessible::Table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 2);
    // Cells read as the grid shows them: a link as typed.
    EXPECT_EQ(CellName(1, 0), "b.php?id=2");
    EXPECT_EQ(CellName(1, 1), "Banana bread");
    EXPECT_EQ(table->cellAt(4, 0), nullptr);

    QAccessibleInterface* cell = table->cellAt(2, 1);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->parent(), grid);
    QAccessibleTableCellInterface* position = cell->tableCellInterface();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->rowIndex(), 2);
    EXPECT_EQ(position->columnIndex(), 1);
    ASSERT_EQ(position->columnHeaderCells().size(), 1);
    QAccessibleInterface* header = position->columnHeaderCells().front();
    EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(Name(header), "Item text");
    EXPECT_EQ(table->columnDescription(0).toStdString(), "Link to");

    // Children are the cells row by row, and each knows its place among them.
    EXPECT_EQ(grid->childCount(), 8);
    EXPECT_EQ(grid->child(5), cell);
    EXPECT_EQ(grid->indexOfChild(cell), 5);
    EXPECT_EQ(grid->child(8), nullptr);
}

TEST_F(ItemGridAccessibleTest, TheCurrentItemsRowIsSelectedAndItsCaptionFocusedWithTheGrid) {
    h.PlaceCursor(3);
    EXPECT_THAT(table->selectedRows(), ElementsAre(2));
    EXPECT_TRUE(table->isRowSelected(2));
    EXPECT_FALSE(table->isRowSelected(0));
    EXPECT_TRUE(table->cellAt(2, 0)->state().selected);
    EXPECT_FALSE(table->cellAt(0, 1)->state().selected);
    h.grid->clearFocus();
    EXPECT_EQ(FocusedName(), "(none)");

    h.grid->setFocus();
    EXPECT_EQ(FocusedName(), "Cherry cake");
    EXPECT_TRUE(table->cellAt(2, 1)->state().focused);
    EXPECT_FALSE(table->cellAt(2, 0)->state().focused);
}

// What a screen reader finds focused after each move; the focus events that tell it are sent
// only while one listens (tests/app/screen_reader_walk_test.py hears them).
TEST_F(ItemGridAccessibleTest, TheCurrentCellFollowsEveryMove) {
    h.grid->setFocus();
    std::vector<std::string> heard;
    const auto after = [&](auto move) {
        move();
        heard.push_back(FocusedName());
    };
    after([&] { h.Key(Qt::Key_Down); });
    after([&] { h.Key(Qt::Key_End); });
    after([&] { h.Key(Qt::Key_Home); });
    after([&] { h.Click(1, 2); });
    EXPECT_THAT(heard, ElementsAre("Banana bread", "Date loaf", "Apple pie", "Banana bread"));
    EXPECT_THAT(table->selectedRows(), ElementsAre(1));

    // A move button moves the item, and the grid's cursor and the focus go with it.
    h.editor.MoveDown();
    EXPECT_EQ(CellName(2, 1), "Banana bread");
    EXPECT_EQ(h.list.CursorRow(), 3);
    EXPECT_EQ(FocusedName(), "Banana bread");
    EXPECT_THAT(table->selectedRows(), ElementsAre(2));

    // The cursor keeps its column, and the focus is on the cursor's cell.
    after([&] { h.Key(Qt::Key_Left); });
    after([&] { h.Key(Qt::Key_Up); });
    after([&] { h.Key(Qt::Key_Right); });
    EXPECT_THAT(heard, ElementsAre("Banana bread", "Date loaf", "Apple pie", "Banana bread",
                                   "b.php?id=2", "c.html", "Cherry cake"));
    EXPECT_TRUE(table->cellAt(1, 1)->state().focused);
    EXPECT_FALSE(table->cellAt(1, 0)->state().focused);
}

TEST_F(ItemGridAccessibleTest, CellsOfRowsThatGoAreDropped) {
    QAccessibleInterface* last = table->cellAt(3, 1);
    const QAccessible::Id last_id = QAccessible::uniqueId(last);
    h.PlaceCursor(4);
    h.editor.DeleteItem();
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(CellName(2, 1), "Cherry cake");  // the next cell asked for drops it
    EXPECT_EQ(QAccessible::accessibleInterface(last_id), nullptr);
}

TEST_F(ItemGridAccessibleTest, AHugeCaptionIsReadOnlyAsFarAsItsStart) {
    h.list.SetItemLines(LineList::Split("a.html=" + std::string(1'000'000, 'x') + "\n"));
    EXPECT_EQ(CellName(0, 1), std::string(ItemGrid::kLongestShownCellText, 'x'));
}

}  // namespace
}  // namespace tolvane
