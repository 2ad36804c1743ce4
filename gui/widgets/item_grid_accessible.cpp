/*
 * Shows the ItemGrid to screen readers as a two-column table whose cells read the list each time
 * they are asked. GridTable wraps the grid widget and makes one GridCell for each row and column
 * on first request. It registers each cell with QAccessible and keeps its id until the list no
 * longer reaches that row. Table rows count from 0 at the first item, while cells keep the grid's
 * row numbers; the title row's cells are column headers and are not children. AnnounceCurrentCell
 * sends the screen readers a selection event for the cursor cell, and a focus event as well while
 * the grid has the focus.
 */
#include "gui/widgets/item_grid_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <map>
#include <utility>

#include "gui/widgets/item_grid.h"

namespace tolvane {

namespace {

// Cell column numbers are cast straight to Column and back, so they follow Column's order.
constexpr int kColumnCount = 2;

class GridTable;

// One cell of the grid: row 0 is the title row (a column header), rows 1 and on the items.
// It reads the list whenever it is asked, so it stays true while items change around it.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // The table deletes every cell it made, either in ForgetRowsThatWent or in its destructor.
    GridCell(GridTable& table, ItemGrid* grid, int column, int row)
        : table_(table), grid_(grid), column_(column), row_(row) {}

    // A cell turns invalid once the grid is gone or the list has fewer rows than its row; row_
    // never changes, so an interface always stands for the same row.
    bool isValid() const override { return grid_ != nullptr && row_ < grid_->List().RowCount(); }
    // Cells have no QObject; QAccessible knows them only by the id the table registered.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation /*match*/) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        // Only the name carries text: the start of the cell as the grid shows it.
        return kind == QAccessible::Name && isValid()
                   ? grid_->ShownCellText(static_cast<Column>(column_), row_)
                   : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        // A title-row cell is a column header, reached through columnHeaderCells and never as a
        // child of the table.
        return row_ == kTitleRow ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override;

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Title-row cells offer no table-cell interface, so the table's indexOfChild gives -1 for
        // them.
        if (type == QAccessible::TableCellInterface && row_ >= kFirstItemRow) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        return nullptr;
    }

    // The whole cursor row counts as selected, which matches the two cells of selectedCells.
    bool isSelected() const override { return IsCurrentRow(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    // The table's row index, which counts from the first item.
    int rowIndex() const override { return LineOfRow(row_); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    bool IsCurrentRow() const {
        return isValid() && row_ >= kFirstItemRow && row_ == grid_->List().CursorRow();
    }
    bool IsCursorCell() const {
        return IsCurrentRow() && column_ == static_cast<int>(grid_->List().CursorColumn());
    }

    GridTable& table_;
    // A QPointer, so a cell that outlives its grid reads as invalid instead of using a destroyed
    // widget.
    QPointer<ItemGrid> grid_;
    int column_;
    int row_;
};

class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    // The widget supplies the table's bounds and state through QAccessibleWidget; the role is
    // Table.
    explicit GridTable(ItemGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    ~GridTable() override {
        // Each kept cell is deleted through QAccessible, which also drops its registered id.
        for (const auto& [key, id] : cells_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The title row's cells are the headers, reached through the cells; the children are the
    // item cells, row by row.
    int childCount() const override { return rowCount() * kColumnCount; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Example: child 5 is table row 2, column 1.
        return cellAt(index / kColumnCount, index % kColumnCount);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessibleTableCellInterface* cell =
            const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        // Cells of other tables, and title-row cells without a table-cell interface, give -1.
        if (cell == nullptr || cell->table() != this) {
            return -1;
        }
        // The inverse of child(): row 2, column 1 gives 5.
        return cell->rowIndex() * kColumnCount + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Screen readers ask in screen coordinates; the point is mapped into the viewport before
        // the grid's own hit tests.
        const QPoint point = Grid().viewport()->mapFromGlobal(QPoint(x, y));
        if (!Grid().viewport()->rect().contains(point)) {
            return nullptr;
        }
        const int row = Grid().RowAt(point.y());
        // A point under the last item gives no cell; a point on the title row gives that column's
        // header cell.
        return row < 0 ? nullptr : Cell(static_cast<int>(Grid().ColumnAt(point.x())), row);
    }
    QAccessibleInterface* focusChild() const override {
        // The cursor cell is the focus child only while the grid holds the focus.
        return Grid().hasFocus() ? CurrentCell() : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) {
            return nullptr;
        }
        // The table row is turned into a grid row before the cell is looked up.
        return Cell(column, RowOfLine(row));
    }
    // Only the cursor row is selected, which is both of its cells.
    int selectedCellCount() const override { return rowCount() > 0 ? kColumnCount : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int column = 0; rowCount() > 0 && column < kColumnCount; ++column) {
            cells.append(Cell(column, CursorRow()));
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        return column >= 0 && column < kColumnCount
                   ? Grid().ShownCellText(static_cast<Column>(column), kTitleRow)
                   : QString();
    }
    QString rowDescription(int /*row*/) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return rowCount() > 0 ? 1 : 0; }
    int columnCount() const override { return kColumnCount; }
    // The item rows, kFirstItemRow to LastRow(), as table rows from 0.
    int rowCount() const override { return Grid().List().LastRow(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        return rowCount() > 0 ? QList<int>{LineOfRow(CursorRow())} : QList<int>{};
    }
    bool isColumnSelected(int /*column*/) const override { return false; }
    bool isRowSelected(int row) const override { return row == LineOfRow(CursorRow()); }
    // The cursor moves only as the user moves it in the grid.
    bool selectRow(int /*row*/) override { return false; }
    bool selectColumn(int /*column*/) override { return false; }
    bool unselectRow(int /*row*/) override { return false; }
    bool unselectColumn(int /*column*/) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* /*event*/) override {}

    // The grid the table was made for.
    ItemGrid& Grid() const { return *static_cast<ItemGrid*>(widget()); }
    int CursorRow() const { return Grid().List().CursorRow(); }
    QAccessibleInterface* CurrentCell() const {
        const int row = CursorRow();
        // There is no cell while the cursor is on the title row or past the items.
        return row >= kFirstItemRow && row <= rowCount()
                   ? Cell(static_cast<int>(Grid().List().CursorColumn()), row)
                   : nullptr;
    }

    // The cell's interface, made on first use and kept until its row goes.
    QAccessibleInterface* Cell(int column, int row) const {
        // Rows past LastRow are dropped first, so the cache keeps no cell for a row the list has
        // lost.
        ForgetRowsThatWent();
        const std::pair key{row, column};
        if (const auto found = cells_.find(key); found != cells_.end()) {
            // The cell comes back by its id, the same object each time, so a screen reader keeps
            // hold of one cell.
            return QAccessible::accessibleInterface(found->second);
        }
        // Made with the grid's own row number, not the table row.
        auto* cell = new GridCell(const_cast<GridTable&>(*this), &Grid(), column, row);
        cells_.emplace(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    void ForgetRowsThatWent() const {
        const int last_row = Grid().List().LastRow();
        // Example: with LastRow 10, upper_bound of (10, 2) finds the first key after both cells of
        // row 10, and every key from there on is deleted.
        for (auto it = cells_.upper_bound({last_row, kColumnCount}); it != cells_.end();) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = cells_.erase(it);
        }
    }

    void AnnounceCurrentCell() {
        QAccessibleInterface* cell = CurrentCell();
        if (cell == nullptr) {
            return;
        }
        // The Selection event tells readers which row the table now selects.
        QAccessibleEvent selection(cell, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
        // The Focus event goes out only while the grid has the focus, so a change made from
        // elsewhere does not report focus in the grid.
        if (Grid().hasFocus()) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }

  private:
    // Keyed by (row, column), so the rows past the end are one range. Cells of rows that went
    // are dropped when the next cell is asked for.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QWindow* GridCell::window() const {
    return table_.window();
}

QAccessibleInterface* GridCell::parent() const {
    return &table_;
}

QRect GridCell::rect() const {
    if (!isValid()) {
        return {};
    }
    const ItemGrid& grid = *grid_;
    int top = 0;
    if (row_ >= kFirstItemRow) {
        const int shown = row_ - grid.FirstVisibleRow();
        // shown equal to VisibleItemRows is the partial row at the bottom, which is still drawn,
        // so it keeps its bounds.
        if (shown < 0 || shown > grid.VisibleItemRows()) {
            return {};  // scrolled out of view
        }
        // Example: the first visible item has shown 0 and top 19, just below the title row.
        top = (shown + 1) * ItemGrid::kRowPitch;
    }
    const QRect cell = grid.CellRect(static_cast<Column>(column_), top);
    // Readers expect screen coordinates, so the cell's corner is mapped from the viewport to the
    // screen.
    return QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State GridCell::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Header cells report no selection or focus states.
    if (row_ == kTitleRow) {
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = IsCurrentRow();
    state.focused = IsCursorCell() && grid_->hasFocus();
    // A cell scrolled out of view has a null rect, and is reported as both invisible and
    // offscreen.
    state.invisible = rect().isNull();
    state.offscreen = state.invisible;
    return state;
}

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
    // Each item cell's header is the title-row cell of its column, taken from the table's cache
    // like any other cell.
    return {table_.Cell(column_, 0)};
}

}  // namespace

QAccessibleInterface* NewItemGridInterface(ItemGrid* grid) {
    // Only the table is made here; its cells come later, on demand.
    return new GridTable(grid);
}

void AnnounceCurrentCell(ItemGrid& grid) {
    // With no screen reader listening, nothing is built or sent.
    if (!QAccessible::isActive()) {
        return;
    }
    // If the grid's interface is not a GridTable, the cast gives null and nothing is sent.
    if (auto* table = dynamic_cast<GridTable*>(QAccessible::queryAccessibleInterface(&grid))) {
        table->AnnounceCurrentCell();
    }
}

}  // namespace tolvane
