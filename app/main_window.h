#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <string>

#include "app/window_services.h"
#include "core/items/item_list.h"
#include "gui/widgets/focus_always_shown.h"
#include "gui/widgets/select_all_on_focus.h"

class QAbstractButton;
class QButtonGroup;
class QFrame;

namespace tolvane {

class DatabasePage;
class HelpPage;
class PreviewPage;
class ToolButton;

// The program's one window: the tool bar on the left, and the three pages on the same rectangle
// beside it, one visible at a time. Its client area is fixed at 535 x 300: dragging a border,
// maximising and restoring change only its position. It opens at kPosition when it fits there
// on its screen, else as near as it lies wholly on the screen. It owns the item list and
// every service it was given. Closing it in any way asks first whether to save a changed list.
//
// Its keys act on every page and wherever the focus is: the tool buttons' keys, F5, and the keys
// that pages give their buttons with SetWindowShortcutWithTip (save and open the list, save the
// search page). A control that would take one of them for itself does not get it.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize kClientSize{535, 300};
    static constexpr QPoint kPosition{193, 117};

    explicit MainWindow(WindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Run once at the end of construction: the browser view goes home and the program folder
    // is worked out. An error here is shown in the error box and skips the remaining steps; the
    // window opens all the same.
    void Start();
    // Shows the page of the tool button that is down.
    void ShowSelectedPage();
    // Opens the list file the program was started with; an error goes to the error box and
    // the window goes on with the list it had.
    void OpenListAtStart(const std::string& path);

    // The tool buttons' handlers. "Preview" builds the preview every time it is clicked.
    void ShowDatabasePage();
    void ShowPreviewPage();
    void ShowHelpPage();
    void Exit();

    DatabasePage& Database() { return *database_page_; }
    PreviewPage& Preview() { return *preview_page_; }
    HelpPage& Help() { return *help_page_; }
    ItemList& Items() { return items_; }

  protected:
    // Keeps the window's keys from the focused control (see KeepKeyFromControls).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildToolBar();
    void PlaceOnScreen();
    ToolButton* AddToolButton(const char* name, const char* caption, const char* glyph, int top,
                              const QKeySequence& key, void (MainWindow::*handler)());
    std::array<QWidget*, 3> Pages() const;
    bool PageHasFocus() const;
    // The window's key `key` is no control's: a focused control that asks to take it (on Linux
    // desktops a line edit and a text field of the page in the web view take Ctrl+E for "end of
    // line") is refused, and the window's shortcut acts.
    void KeepKeyFromControls(const QKeySequence& key);
    // Gives every page the keys of the pages' buttons marked by SetWindowShortcutWithTip.
    void ShareWindowKeysOfPages();
    // `button`'s key acts on the pages that do not hold it too, through a shortcut on each that
    // clicks it: Qt leaves a shortcut of a hidden widget idle, so only one of them is live at a
    // time, the button's own while its page is shown. The click leaves the page shown as it is:
    // saving the list or the search page from another page leaves the user where they were.
    void ShareKeyWithOtherPages(QAbstractButton& button);

    WindowServices services_;
    ItemList items_;
    SelectAllOnFocus select_all_on_focus_;
    FocusAlwaysShown focus_always_shown_;
    QFrame* tool_bar_ = nullptr;
    QButtonGroup* tool_buttons_ = nullptr;
    ToolButton* database_button_ = nullptr;
    ToolButton* preview_button_ = nullptr;
    ToolButton* help_button_ = nullptr;
    DatabasePage* database_page_ = nullptr;
    PreviewPage* preview_page_ = nullptr;
    HelpPage* help_page_ = nullptr;
    bool placed_on_screen_ = false;
    QList<QKeySequence> window_keys_;
};

// Where a window whose frame is `frame` goes so as to lie wholly on `available` (a screen's area
// without its panels): where it is when it fits, else moved the least; a window larger than
// the area keeps its top-left corner on it.
QPoint PositionOnScreen(const QRect& frame, const QRect& available);

}  // namespace tolvane
