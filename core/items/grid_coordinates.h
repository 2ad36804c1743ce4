#pragma once

namespace tolvane {

// Where the item grid shows the list. Row 0 is the title row; row r >= 1 shows item r, which is
// line r - 1 of the list. An empty list still shows one placeholder row, so the last row is
// never row 0. The item rules name rows and columns through these, never by bare numbers.

// The grid's two columns, numbered as the grid and the selection notification number them.
enum class Column { kLink = 0, kCaption = 1 };

inline constexpr int kTitleRow = 0;
inline constexpr int kFirstItemRow = 1;

// The row that shows the list's line `line` (0-based), and the line that row `row` shows.
constexpr int RowOfLine(int line) {
    return line + 1;
}
constexpr int LineOfRow(int row) {
    return row - 1;
}

}  // namespace tolvane
