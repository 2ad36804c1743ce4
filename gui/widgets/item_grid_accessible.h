#pragma once

class QAccessibleInterface;

namespace tolvane {

class ItemGrid;

// The item grid as screen readers see it: a table of one row per item, the link and caption
// cells named by the text they show, the title row's cells as the column headers, the current
// item's row selected and the cursor's cell focused while the grid has the focus. Cells are made
// only when a screen reader asks for them, so a list of a million items costs nothing more.

// The grid's interface, for the accessibility factory; Qt owns it.
QAccessibleInterface* NewItemGridInterface(ItemGrid* grid);

// Told by the grid after the cursor moved (and when the grid takes the focus): once a screen
// reader listens, the current cell is announced, selected, and focused while the grid holds
// the keyboard focus.
void AnnounceCurrentCell(ItemGrid& grid);

}  // namespace tolvane
