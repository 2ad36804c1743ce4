/*
 * Draws an ItemList as a two-column grid and turns clicks, drags, the wheel, keys and Tab into the
 * list's move requests, run through RunGuarded so errors reach the messages. The grid never moves
 * its cursor itself. The list's change listener, OnListChanged, redoes the scroll range, scrolls
 * when the cursor changed rows, repaints and announces the new cursor cell to screen readers.
 * Painting reads only the visible rows straight from the list and converts no more bytes than a
 * cell can show. Dropped local files reach the drop handler through a queued call, after the drop
 * has finished.
 */
#include "gui/widgets/item_grid.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "gui/widgets/event_guard.h"
#include "gui/widgets/item_grid_accessible.h"
#include "gui/widgets/widget_text.h"

namespace tolvane {

namespace {

// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// The columns from left to right; the title row and each item row are painted by walking them.
constexpr Column kColumns[] = {Column::kLink, Column::kCaption};

// The local files and folders that a drag carries, as the file system spells their paths.
std::vector<std::string> LocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // Links that are not local files are skipped, so a drag that carries only such links
        // yields no path and is refused.
        if (url.isLocalFile()) {
            // encodeName gives the local 8-bit file-name encoding, so the handler gets bytes the
            // file system accepts rather than UTF-16 text.
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return paths;
}

// A cell's bytes as the cell shows them, read as `is_utf8` says: a link as it is typed, each
// "&#61;" as "=" (ASCII for ASCII, so the bytes are still read as the whole cell decided).
QString ShownText(Column column, std::string_view bytes, bool is_utf8) {
    // Only the link column goes through TypedLink; the caption's bytes are converted as they
    // stand.
    return column == Column::kLink ? ToWidgetText(ItemList::TypedLink(bytes), is_utf8)
                                   : ToWidgetText(bytes, is_utf8);
}

}  // namespace

ItemGrid::ItemGrid(ItemList& list, Messages& messages, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list), messages_(messages) {
    setObjectName("itemGrid");
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With tracking, the value and with it scrollContentsBy's repaint follow the thumb while it is
    // still being dragged.
    verticalScrollBar()->setTracking(true);
    // The whole viewport is painted on every frame; tracking shows the resize cursor over the
    // title border.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // Starts from the list's present cursor, so the first list change announces only a real move.
    shown_cursor_ = CursorCell();
    // The listener captures this; the destructor clears it, so the list is never left calling into
    // a destroyed grid.
    list_.SetChangeListener([this] { OnListChanged(); });
    // The range depends on the list's rows and the viewport's height: set here, then again after
    // each list change and each resize.
    UpdateScrollRange();
}

ItemGrid::~ItemGrid() {
    list_.SetChangeListener(nullptr);
}

void ItemGrid::SetLinkColumnWidth(int width) {
    // Example: a 300-pixel viewport allows at most 298, which leaves the caption column 0 wide; a
    // negative drag position gives 0.
    const int widest = std::max(0, viewport()->width() - 2 * kGridLineWidth);
    const int clamped = std::clamp(width, 0, widest);
    // An unchanged width repaints nothing, which matters because every mouse move of a resize
    // calls this.
    if (clamped == link_column_width_) {
        return;
    }
    link_column_width_ = clamped;
    viewport()->update();
}

int ItemGrid::CaptionColumnWidth() const {
    // Example: 300 pixels wide with the default link width of 68 gives 300 - 68 - 2 = 230.
    return std::max(0, viewport()->width() - link_column_width_ - 2 * kGridLineWidth);
}

int ItemGrid::RowAt(int viewport_y) const {
    if (viewport_y < 0) {
        return -1;
    }
    if (viewport_y < kRowPitch) {
        return kTitleRow;
    }
    // Example: y = 40 gives (40 - 19) / 19 = 1, the second visible item row; y = 37, the first
    // row's bottom grid line, gives 0, the row above it.
    const int row = (viewport_y - kRowPitch) / kRowPitch + FirstVisibleRow();
    // Rows past the list's last row, the empty space under the items, give -1.
    return row <= list_.LastRow() ? row : -1;
}

Column ItemGrid::ColumnAt(int viewport_x) const {
    return viewport_x <= link_column_width_ ? Column::kLink : Column::kCaption;
}

int ItemGrid::FirstVisibleRow() const {
    // The scroll bar's value counts item rows scrolled off the top, so value 0 shows kFirstItemRow
    // first.
    return verticalScrollBar()->value() + kFirstItemRow;
}

int ItemGrid::VisibleItemRows() const {
    // Example: a 200-pixel viewport gives (200 - 18) / 19 = 9. Subtracting kRowHeight rather than
    // kRowPitch lets the last row count as whole without its bottom grid line.
    return std::max(1, (viewport()->height() - kRowHeight) / kRowPitch);
}

QString ItemGrid::ShownCellText(Column column, int row) const {
    const std::string_view bytes = list_.CellText(column, row);
    // The title row is converted whole, using ToWidgetText's one-argument form. For items, the
    // UTF-8 check below still runs over the whole line, so a cut that splits a character does not
    // change how the cell is read.
    if (row == kTitleRow) {
        return ToWidgetText(bytes);
    }
    // A line may be megabytes long; no one listens to more than the start of it.
    return ShownText(column, bytes.substr(0, kLongestShownCellText), IsValidUtf8(bytes));
}

void ItemGrid::SetDropHandler(DropHandler handler) {
    drop_handler_ = std::move(handler);
    // Drag events land on the viewport, the child under the pointer, so it accepts drops as well
    // as the scroll area; an empty handler turns both off.
    setAcceptDrops(static_cast<bool>(drop_handler_));
    viewport()->setAcceptDrops(static_cast<bool>(drop_handler_));
}

// ---- Following the list ----

void ItemGrid::OnListChanged() {
    // The row count may have changed, so the range is redone before EnsureCursorVisible; otherwise
    // a scroll to a newly added last row would be clamped to the old range.
    UpdateScrollRange();
    if (CursorCell() != shown_cursor_) {
        // Only a change of row scrolls; a move to the other column of the same row leaves the view
        // where it is but is still announced.
        if (list_.CursorRow() != shown_cursor_.row) {
            EnsureCursorVisible();
        }
        shown_cursor_ = CursorCell();
        AnnounceCurrentCell(*this);
    }
    // Repaints even when the cursor stayed, since the items' text may have changed.
    viewport()->update();
}

void ItemGrid::UpdateScrollRange() {
    const int page = VisibleItemRows();
    QScrollBar* bar = verticalScrollBar();
    // Example: LastRow 100 with 9 rows per page gives the range 0 to 91; at 91 the view shows rows
    // 92 to 100, with the last row at the bottom.
    bar->setRange(0, std::max(0, list_.LastRow() - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
}

void ItemGrid::EnsureCursorVisible() {
    const int row = list_.CursorRow();
    const int page = VisibleItemRows();
    if (row < FirstVisibleRow()) {
        // Above the view: the cursor row becomes the first row shown.
        verticalScrollBar()->setValue(row - kFirstItemRow);
    } else if (row >= FirstVisibleRow() + page) {
        // Below the view: the cursor row becomes the last whole row; with 9 rows per page, cursor
        // row 30 gives value 21, which shows rows 22 to 30.
        verticalScrollBar()->setValue(row - page);
    }
}

void ItemGrid::RequestMove(Cell cell) {
    // The list decides whether and where the cursor goes; the grid sees the outcome only through
    // OnListChanged.
    RunGuarded(messages_, [this, cell] { list_.MoveRequest(cell.column, cell.row); });
}

// ---- Mouse, wheel and keys ----

bool ItemGrid::OnTitleBorder(QPoint point) const {
    // Counts only on the title row and within kBorderGrip pixels of the border: x from 65 to 71 at
    // the default width of 68.
    return point.y() >= 0 && point.y() < kRowPitch &&
           std::abs(point.x() - link_column_width_) <= kBorderGrip;
}

ItemGrid::Cell ItemGrid::DragCellAt(QPoint point) const {
    const Column column = ColumnAt(point.x());
    if (point.y() < kRowPitch) {
        // On the title row, or above the viewport, this is the row just before the first visible
        // one, but never a row before the first item.
        return {column, std::max(kFirstItemRow, FirstVisibleRow() - 1)};
    }
    if (point.y() >= viewport()->height()) {
        // Below the viewport, this is the row just after the last whole row shown, but at most the
        // last row.
        return {column, std::min(list_.LastRow(), FirstVisibleRow() + VisibleItemRows())};
    }
    const int row = RowAt(point.y());
    // Inside the viewport but under the last item, RowAt gives -1, and the drag points at the last
    // row.
    return {column, row < kFirstItemRow ? list_.LastRow() : row};
}

void ItemGrid::mousePressEvent(QMouseEvent* event) {
    // Other buttons keep the scroll area's own handling.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (OnTitleBorder(point)) {
        resizing_column_ = true;
        // Keeps where in the grip the press landed, so the border does not jump to the pointer: a
        // press 2 pixels right of the border keeps the border 2 pixels left of the pointer.
        resize_grab_offset_ = point.x() - link_column_width_;
        return;
    }
    const int row = RowAt(point.y());
    if (row < kFirstItemRow) {
        return;  // the title row and the empty space below the last row request nothing
    }
    // Starts a drag, so that moving with the button held keeps asking for moves; the first request
    // is for the pressed cell itself.
    dragging_ = true;
    drag_cell_ = {ColumnAt(point.x()), row};
    RequestMove(drag_cell_);
}

void ItemGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The press grabbed the mouse, so moves outside the grid still arrive while resizing, and the
    // width follows them within its clamp.
    if (resizing_column_) {
        SetLinkColumnWidth(point.x() - resize_grab_offset_);
        return;
    }
    // Checking the held button as well keeps a drag whose release never arrived from moving the
    // cursor on plain hover.
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        const Cell cell = DragCellAt(point);
        // Only a new cell requests a move. Past an edge the target is measured from the scrolled
        // view, so each further pointer move steps the cursor one row more.
        if (cell != drag_cell_) {
            drag_cell_ = cell;
            RequestMove(cell);
        }
        return;
    }
    // With no button held, the pointer shows the resize cursor over the grip; mouse tracking is
    // what delivers these moves.
    if (OnTitleBorder(point)) {
        viewport()->setCursor(Qt::SplitHCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void ItemGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Ends both a resize and a drag, since only the left button starts either.
    if (event->button() == Qt::LeftButton) {
        resizing_column_ = false;
        dragging_ = false;
    }
}

void ItemGrid::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Fine-grained wheels send fractions of a notch, and the remainder keeps them until they add
    // up to 120.
    wheel_remainder_ += event->angleDelta().y();
    const int notches = wheel_remainder_ / kWheelNotch;
    // Example: deltas of 50, 50 and 50 give 0, 0 and then 1 notch with 30 kept; % keeps the sign,
    // so turning the wheel back first uses up what was kept.
    wheel_remainder_ %= kWheelNotch;
    // Away from the user is up. Each notch is its own request: one may remove a blank item.
    const int step = notches > 0 ? -1 : 1;
    // Never more steps than there are rows, so a burst of notches makes no more requests than
    // could move the cursor.
    const int count = std::min(std::abs(notches), list_.LastRow());
    for (int i = 0; i < count; ++i) {
        // The row is read again on each step, because each request may change the list, its cursor
        // and its row count.
        const int row = list_.CursorRow();
        const int target = std::clamp(row + step, kFirstItemRow, list_.LastRow());
        // On the first or last row the target equals the row, and nothing is requested.
        if (target != row) {
            RequestMove({Column::kCaption, target});
        }
    }
}

bool ItemGrid::KeyTarget(const QKeyEvent& event, Cell& target) const {
    using enum Column;
    const int row = list_.CursorRow();
    const Column column = list_.CursorColumn();
    const int last = list_.LastRow();
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_Up:
            // Ctrl+Up goes to the first item and Ctrl+Down to the last; without Ctrl the move is
            // one row, held at the ends.
            target = {column, control ? kFirstItemRow : std::max(kFirstItemRow, row - 1)};
            return true;
        case Qt::Key_Down:
            target = {column, control ? last : std::min(last, row + 1)};
            return true;
        case Qt::Key_Left:
            // Left and Right choose a column and keep the row; with two columns they never wrap to
            // another row.
            target = {kLink, row};
            return true;
        case Qt::Key_Right:
            target = {kCaption, row};
            return true;
        case Qt::Key_PageUp:
            // A page is VisibleItemRows whole rows, held at the first and last item.
            target = {column, std::max(kFirstItemRow, row - VisibleItemRows())};
            return true;
        case Qt::Key_PageDown:
            target = {column, std::min(last, row + VisibleItemRows())};
            return true;
        case Qt::Key_Home:
            target = {column, kFirstItemRow};
            return true;
        case Qt::Key_End:
            target = {column, last};
            return true;
        default:
            return false;
    }
}

void ItemGrid::keyPressEvent(QKeyEvent* event) {
    // Qt hands Tab with Ctrl to the widget itself; as in Qt's item views, it leaves the grid.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        // Ctrl+Tab goes forward; Ctrl+Shift+Tab and Backtab go back.
        const bool next = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        // Calls the base class directly, skipping this grid's override, which would move between
        // cells instead of leaving.
        QAbstractScrollArea::focusNextPrevChild(next);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Escape means something only to the list; the grid passes it on.
        RunGuarded(messages_, [this] { list_.EscapePressed(); });
        return;
    }
    Cell target{};
    if (!KeyTarget(*event, target)) {
        event->ignore();  // cells are not edited in place: other keys mean nothing here
        return;
    }
    event->accept();
    // A key that would not move the cursor, such as Up on the first item, requests nothing.
    if (target != CursorCell()) {
        RequestMove(target);
    }
}

// ---- Dropped files ----

void ItemGrid::AcceptLocalFiles(QDragMoveEvent* event) const {
    // The paths are gathered on every move, which is how a drag carrying only remote links or
    // plain text is refused.
    if (drop_handler_ && !LocalPaths(event->mimeData()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ItemGrid::dragEnterEvent(QDragEnterEvent* event) {
    AcceptLocalFiles(event);
}

void ItemGrid::dragMoveEvent(QDragMoveEvent* event) {
    AcceptLocalFiles(event);
}

void ItemGrid::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = LocalPaths(event->mimeData());
    // Checked again at the drop, since the handler may have been removed while the drag was over
    // the grid.
    if (!drop_handler_ || paths.empty()) {
        event->ignore();
        return;
    }
    // The paths are captured by copy, so the queued call does not depend on the drop event, which
    // ends with this handler.
    event->acceptProposedAction();
    // The file manager waits for the drop to end: the handler runs once it has, so that neither
    // a long scan nor a message box holds the other program up.
    QMetaObject::invokeMethod(
        this, [this, paths] { RunGuarded(messages_, [this, &paths] { drop_handler_(paths); }); },
        Qt::QueuedConnection);
}

bool ItemGrid::TabTarget(bool next, Cell& target) const {
    using enum Column;
    const Cell cursor = CursorCell();
    if (next) {
        // Forward goes from a link to the caption of the same row, then from a caption to the next
        // row's link; from the last row's caption there is nowhere to go.
        if (cursor.column == kLink) {
            target = {kCaption, cursor.row};
        } else if (cursor.row < list_.LastRow()) {
            target = {kLink, cursor.row + 1};
        } else {
            return false;
        }
    } else if (cursor.column == kCaption) {
        // Backward mirrors this, from a caption to its row's link and from a link to the previous
        // row's caption, and stops at the first item's link.
        target = {kLink, cursor.row};
    } else if (cursor.row > kFirstItemRow) {
        target = {kCaption, cursor.row - 1};
    } else {
        return false;
    }
    return true;
}

bool ItemGrid::focusNextPrevChild(bool next) {
    Cell target{};
    if (!TabTarget(next, target)) {
        // With no cell to go to, the base class moves the focus out of the grid.
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    // Returns true although the focus stays, so Qt takes the Tab as handled.
    RequestMove(target);
    return true;
}

void ItemGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Repaints so that the dotted frame on the cursor cell appears, and on losing the focus
    // disappears again.
    viewport()->update();
    // Qt announces the grid itself once the focus has arrived; the current cell comes after.
    if (QAccessible::isActive()) {
        QMetaObject::invokeMethod(
            this, [this] { AnnounceCurrentCell(*this); }, Qt::QueuedConnection);
    }
}

void ItemGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- Painting ----

void ItemGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page size depends on the viewport's height, so the scroll range is redone.
    UpdateScrollRange();
    viewport()->update();
}

void ItemGrid::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Nothing is moved by pixels: the next paint reads FirstVisibleRow from the scroll bar, so a
    // scroll needs only a repaint.
    viewport()->update();
}

QRect ItemGrid::CellRect(Column column, int top) const {
    if (column == Column::kLink) {
        return QRect(0, top, link_column_width_, kRowHeight);
    }
    // The caption cell starts past the link column's grid line: at x = 69 with the default width
    // of 68.
    return QRect(link_column_width_ + kGridLineWidth, top, CaptionColumnWidth(), kRowHeight);
}

void ItemGrid::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    // The viewport is opaque, so nothing beneath is cleared; this fill covers the space below the
    // last row as well.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    PaintTitleRow(painter);
    int top = kRowPitch;
    // Stops at the list's last row or at the viewport's bottom, so a long list costs no more than
    // a short one; a partial row at the bottom is still drawn.
    for (int row = FirstVisibleRow(); row <= list_.LastRow() && top < viewport()->height(); ++row) {
        PaintItemRow(painter, row, top);
        top += kRowPitch;
    }
    // top now lies just below the last drawn row, so the lines end with the rows, not at the
    // viewport's bottom.
    PaintGridLines(painter, top);
}

void ItemGrid::PaintTitleRow(QPainter& painter) const {
    painter.fillRect(QRect(0, 0, viewport()->width(), kRowHeight),
                     palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const Column column : kColumns) {
        PaintCellText(painter, CellRect(column, 0), ShownCellText(column, kTitleRow));
    }
}

void ItemGrid::PaintItemRow(QPainter& painter, int row, int top) const {
    for (const Column column : kColumns) {
        const QRect cell = CellRect(column, top);
        // Only the cursor cell is highlighted, not its whole row.
        const bool is_cursor = Cell{column, row} == CursorCell();
        if (is_cursor) {
            painter.fillRect(cell, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(QPalette::Text));
        }
        PaintItemCell(painter, cell, column, list_.CellText(column, row));
        if (is_cursor && hasFocus()) {
            // The style's focus frame hardly shows on the highlight; this one does.
            painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            // Insets the frame one pixel into the cell: in a 68-pixel link cell it runs from x = 1
            // to x = 66.
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
}

void ItemGrid::PaintItemCell(QPainter& painter, QRect cell, Column column,
                             std::string_view bytes) const {
    // A line may be megabytes long, but a cell shows at most one character per pixel of its
    // width, and no character takes more than four bytes: convert only what can show. The whole
    // cell still decides how its bytes are read, as the fields read them.
    const bool is_utf8 = IsValidUtf8(bytes);
    // Example: a 68-pixel cell converts at most 4 * 68 + 4 = 276 bytes, however long its line.
    const std::string_view start = bytes.substr(0, 4 * static_cast<std::size_t>(cell.width()) + 4);
    PaintCellText(painter, cell, ShownText(column, start, is_utf8));
}

void ItemGrid::PaintCellText(QPainter& painter, QRect cell, const QString& text) const {
    // Skips cells too narrow to show anything past the two-pixel inset, and empty text.
    if (cell.width() <= 2 || text.isEmpty()) {
        return;
    }
    // TextSingleLine keeps line breaks in the text from laying further lines into the rows below.
    painter.drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
}

void ItemGrid::PaintGridLines(QPainter& painter, int bottom) const {
    painter.setPen(palette().color(QPalette::Mid));
    // The right edge of the caption cell, where its grid line goes.
    const int right = link_column_width_ + kGridLineWidth + CaptionColumnWidth();
    // Horizontal lines at 18, 37, 56 and so on: one under the title row and one under each drawn
    // item row, up to bottom.
    for (int y = kRowHeight; y < bottom; y += kRowPitch) {
        painter.drawLine(0, y, right, y);
    }
    // The vertical lines are the border after the link column and the right edge of the grid, both
    // ending at the last drawn row.
    painter.drawLine(link_column_width_, 0, link_column_width_, bottom - 1);
    painter.drawLine(right, 0, right, bottom - 1);
}

}  // namespace tolvane
