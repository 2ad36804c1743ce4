#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/files/line_list.h"
#include "core/items/grid_coordinates.h"

namespace tolvane {

// The item list and the rules of the grid that shows it, without any window. One class holds
// both, because every change of the list may move the grid's cursor and fire its notification
// in the middle of the change; a view binds to it and only draws what it says.
//
// The list: the lines, one item each, link + "=" + caption, read back by splitting at the
// first "=" (ItemCount, ItemLines, SetItemLines, MoveItem, ClearItems, the line rules).
//
// The grid's view of it: rows and columns (grid_coordinates.h), the row count
// max(item count, 1) + 1 with its title row and the placeholder row of an empty list, the
// cells (CellText, SetCellText), the cursor, the selection notification with its veto, the
// blank-item rule of a move request, and the change listener. The cursor sits in one cell of a
// row from kFirstItemRow to LastRow(), and its row is always the current item of the program:
// every granted selection moves it there, and a moved line takes it along. The selection
// notification (ItemEditor::SelectCell in the program) runs inside move requests, before the
// cursor moves; the calls nest: notification inside move request inside RemoveRow and inside
// the change adjustment. Calls naming a row or a column outside the grid change nothing (the
// title row is never written and never takes the cursor).
class ItemList {
  public:
    // SelectCell(column, row, grant): grant is true on entry; false refuses the move.
    using SelectionHandler = std::function<void(Column column, int row, bool& grant)>;
    // Told after every change of the lines or of the cursor, so a view can redraw; one
    // operation may tell it more than once (a cursor step inside a removal, say).
    using ChangeListener = std::function<void()>;

    static constexpr std::string_view kInitialLine = "index.shtml=First record";

    ItemList();

    void SetSelectionHandler(SelectionHandler handler);
    void SetChangeListener(ChangeListener listener);

    int ItemCount() const;
    int RowCount() const;
    // The last row of the grid: that of the last item, or the placeholder row.
    int LastRow() const { return RowCount() - 1; }
    int CursorRow() const { return cursor_row_; }
    Column CursorColumn() const { return cursor_column_; }
    // Whether the lines changed since the list was made or last marked unmodified (saved or
    // opened).
    bool IsModified() const { return modified_; }
    void MarkUnmodified() { modified_ = false; }
    // Whether the list is still the one it was made with: the starter item alone, its lines
    // never changed (opening a list changes them; moving the cursor does not). A site dropped
    // on it takes the starter's place, as the starter links to no page of the site.
    bool IsUntouchedStarter() const { return untouched_starter_; }

    // kTitleRow: the column title; other rows: "" while the list is empty, else the read-back
    // rule.
    std::string_view CellText(Column column, int row) const;
    // Both cells of item `row` (1 to ItemCount()) read back at once, for a walk over all items.
    struct ItemCells {
        std::string_view link;
        std::string_view caption;
    };
    ItemCells CellsOfItem(int row) const;
    // The line rules every item follows: a line read back as its cells (a line without "=" is
    // all caption), the line of two cells, and the blank item ("" or a lone "=").
    static ItemCells ReadBackLine(std::string_view line);
    // The same for a line whose first "=" is known to stand at `equals` (npos: none).
    static ItemCells ReadBackLine(std::string_view line, std::size_t equals);
    static std::string ComposeLine(std::string_view link, std::string_view caption);
    static bool IsBlankLine(std::string_view line);
    // A link as it is typed (a query string may hold "=") and as its line keeps it: every "="
    // stored as the character reference "&#61;", which the search page reads as "=" as an HTML
    // attribute would, so that the line's first "=" still ends the link. TypedLink gives the
    // typed form back, so StoredLink(TypedLink(link)) is `link` for every link a line holds.
    // Saved lists hold links this way (docs/kept-on-purpose.md).
    static std::string StoredLink(std::string_view typed_link);
    static std::string TypedLink(std::string_view stored_link);
    void SetCellText(Column column, int row, std::string_view text);
    // Fills the blank item under the cursor, or else adds the item at the end; returns the row
    // that shows it. The cursor stays where it is.
    int AppendItem(std::string_view link, std::string_view caption);
    void RemoveRow(int row);
    // Both are 0-based line indices below the item count. A cursor on the moved line goes
    // with it.
    void MoveItem(int from, int to);
    void ClearItems();
    const LineList& ItemLines() const { return lines_; }
    // Replaces the whole content as one change.
    void SetItemLines(LineList lines);
    bool IsBlankRow() const;
    // Whether `row` shows an item (the placeholder row of an empty list does not).
    bool ShowsItem(int row) const { return row >= kFirstItemRow && LineOfRow(row) < ItemCount(); }

    // What the view asks for when the user clicks a cell or presses a key that moves the
    // cursor (the move request with its blank-item step).
    void MoveRequest(Column column, int row);
    // Esc in the view: removes a blank item under the cursor.
    void EscapePressed();

  private:
    // The selection notification for a cell, then the cursor moves there unless refused.
    void Select(Column column, int row);
    void AdjustAfterChange(int old_row_count);
    void Notify();

    LineList lines_;
    int cursor_row_ = kFirstItemRow;
    Column cursor_column_ = Column::kCaption;
    bool modified_ = false;
    bool untouched_starter_ = true;
    bool removal_in_progress_ = false;
    SelectionHandler on_select_;
    ChangeListener on_change_;
};

}  // namespace tolvane
