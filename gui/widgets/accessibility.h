#pragma once

#include <QAccessible>

class QWidget;

namespace tolvane {

// What the desktop's screen readers are told about the program's own widgets, beyond Qt's
// defaults. Qt shows a QFrame as a window, and a screen reader drops every focus event inside
// a window that is not the active one: the pages and the tool bar are panels instead. The
// tool-bar buttons are page tabs (or push buttons) whose press action clicks them, and the item
// grid is a table of its items (gui/widgets/item_grid_accessible.h).
// Call once, after the QApplication is made and before a window is shown.
void InstallAccessibleRoles();

// Shows `widget` to screen readers in `role`, named by its accessible name or else, for a
// label, by its text. A link's press action emits its `clicked()` signal, as a click does.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

}  // namespace tolvane
