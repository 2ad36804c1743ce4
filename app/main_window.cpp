#include "app/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>

#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/version.h"
#include "gui/pages/database_page.h"
#include "gui/pages/help_page.h"
#include "gui/pages/preview_page.h"
#include "gui/widgets/accessibility.h"
#include "gui/widgets/event_guard.h"
#include "gui/widgets/glyphs.h"
#include "gui/widgets/override_cursor.h"
#include "gui/widgets/page_controls.h"
#include "gui/widgets/page_frame.h"
#include "gui/widgets/tool_button.h"
#include "gui/widgets/widget_text.h"
#include "gui/widgets/window_font.h"

namespace tolvane {

namespace {

constexpr int kToolBarWidth = 75;
constexpr QPoint kPagePosition(kToolBarWidth, 0);

}  // namespace

MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(ToWidgetText(kProductAndVersion));
    // A screen reader takes the window's frame, named by its title, as the window it is in.
    SetAccessibleRole(*this, QAccessible::Window);
    setFont(WindowFont());
    // The size is set once, before any size change is put to CanResize.
    setFixedSize(kClientSize);
    move(kPosition);
    qApp->installEventFilter(&select_all_on_focus_);
    qApp->installEventFilter(&focus_always_shown_);

    BuildToolBar();
    database_page_ = new DatabasePage(items_, *services_.messages, *services_.save_list,
                                      *services_.open_list, this);
    preview_page_ = new PreviewPage(items_, *services_.messages, std::move(services_.browser),
                                    *services_.style_sheet, *services_.export_search,
                                    *services_.site_folder, *services_.links, this);
    help_page_ = new HelpPage(*services_.links, *services_.messages, this);
    // The preview finds the pages the export would: the site line counts its links from the
    // export folder of a site dropped, from beside a list opened, or from a folder chosen.
    // Before any of those, only the captions are searched.
    database_page_->OnSiteScanned(
        [this](const std::string& site_folder) { preview_page_->UseSiteFolder(site_folder); });
    // A list opened later finds its site again from where it lies.
    database_page_->OnListOpened(
        [this](const std::string& list_file) { preview_page_->UseSiteOfList(list_file); });
    for (QWidget* page : Pages()) {
        page->move(kPagePosition);
    }
    preview_page_->hide();
    help_page_->hide();
    ShareWindowKeysOfPages();
    qApp->installEventFilter(this);

    Start();
}

MainWindow::~MainWindow() {
    // The pages hold references to the list and the services: they go first.
    delete help_page_;
    delete preview_page_;
    delete database_page_;
}

void MainWindow::BuildToolBar() {
    tool_bar_ = new QFrame(this);
    tool_bar_->setObjectName(QStringLiteral("toolBar"));
    tool_bar_->setAccessibleName(QStringLiteral("Pages"));
    tool_bar_->setGeometry(0, 0, kToolBarWidth, kClientSize.height());
    SetPanelBevel(*tool_bar_);
    SetAccessibleRole(*tool_bar_, QAccessible::Pane);
    tool_buttons_ = new QButtonGroup(this);
    tool_buttons_->setExclusive(true);
    database_button_ = AddToolButton("databaseButton", "Database", "database", 0,
                                     Qt::CTRL | Qt::Key_1, &MainWindow::ShowDatabasePage);
    preview_button_ = AddToolButton("previewButton", "Preview", "preview", 75, Qt::CTRL | Qt::Key_2,
                                    &MainWindow::ShowPreviewPage);
    help_button_ = AddToolButton("helpButton", "Help", "help", 150, Qt::CTRL | Qt::Key_3,
                                 &MainWindow::ShowHelpPage);
    // The other tool buttons are page tabs; Exit only does what it says.
    SetAccessibleRole(
        *AddToolButton("exitButton", "Exit", "exit", 225, Qt::CTRL | Qt::Key_Q, &MainWindow::Exit),
        QAccessible::Button);
    // F5 builds the preview as well, as it reloads a page in a web browser.
    auto* build_key = new QShortcut(Qt::Key_F5, preview_button_);
    connect(build_key, &QShortcut::activated, preview_button_, &QAbstractButton::click);
    KeepKeyFromControls(build_key->key());
    preview_button_->setToolTip(
        QStringLiteral("Preview (%1, %2)")
            .arg(preview_button_->shortcut().toString(QKeySequence::NativeText),
                 build_key->key().toString(QKeySequence::NativeText)));
    database_button_->setChecked(true);
}

ToolButton* MainWindow::AddToolButton(const char* name, const char* caption, const char* glyph,
                                      int top, const QKeySequence& key,
                                      void (MainWindow::*handler)()) {
    auto* button = new ToolButton(QString::fromLatin1(caption), GlyphPixmap(glyph), tool_bar_);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromLatin1(caption));
    SetShortcutWithTip(button, key, QString::fromLatin1(caption));
    KeepKeyFromControls(key);
    button->move(0, top);
    tool_buttons_->addButton(button);
    ConnectGuarded(button, &QAbstractButton::clicked, this, *services_.messages,
                   [this, handler] { (this->*handler)(); });
    return button;
}

void MainWindow::KeepKeyFromControls(const QKeySequence& key) {
    window_keys_.append(key);
}

void MainWindow::ShareWindowKeysOfPages() {
    for (QWidget* page : Pages()) {
        for (QAbstractButton* button : WindowKeyButtons(*page)) {
            ShareKeyWithOtherPages(*button);
        }
    }
}

void MainWindow::ShareKeyWithOtherPages(QAbstractButton& button) {
    for (QWidget* page : Pages()) {
        if (!page->isAncestorOf(&button)) {
            auto* key = new QShortcut(button.shortcut(), page);
            connect(key, &QShortcut::activated, &button, &QAbstractButton::click);
        }
    }
    KeepKeyFromControls(button.shortcut());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Qt first offers a key to the focused control and its parents as a ShortcutOverride; one
    // that accepts it gets the key instead of the shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (widget != nullptr && widget->window() == this &&
            window_keys_.contains(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::Start() {
    // An error in either step skips the rest; the window opens all the same.
    RunGuarded(*services_.messages, [&] {
        preview_page_->GoHome();
        preview_page_->Builder().SetProgramFolder(TrimToFolder(ProgramFilePath()));
    });
}

void MainWindow::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::screenAt(pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        move(PositionOnScreen(frameGeometry(), screen->availableGeometry()));
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once, when the native window exists and the frame around it is known as far as it can be.
    if (!placed_on_screen_ && !event->spontaneous()) {
        placed_on_screen_ = true;
        PlaceOnScreen();
    }
}

void MainWindow::OpenListAtStart(const std::string& path) {
    RunGuarded(*services_.messages, [&] { database_page_->OpenListFile(path); });
}

std::array<QWidget*, 3> MainWindow::Pages() const {
    return {database_page_, preview_page_, help_page_};
}

bool MainWindow::PageHasFocus() const {
    const QWidget* focused = QApplication::focusWidget();
    for (const QWidget* page : Pages()) {
        if (focused != nullptr && (focused == page || page->isAncestorOf(focused))) {
            return true;
        }
    }
    return false;
}

void MainWindow::ShowSelectedPage() {
    // A page that loses its focus gives it to the window, not to a control of another page.
    if (PageHasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    database_page_->hide();
    help_page_->hide();
    preview_page_->hide();
    if (database_button_->isChecked()) {
        database_page_->show();
    }
    if (preview_button_->isChecked()) {
        preview_page_->show();
    }
    if (help_button_->isChecked()) {
        help_page_->show();
    }
}

void MainWindow::ShowDatabasePage() {
    ShowSelectedPage();
}

void MainWindow::ShowPreviewPage() {
    ShowSelectedPage();
    const OverrideCursor busy(Qt::WaitCursor);
    preview_page_->BuildPreview();
}

void MainWindow::ShowHelpPage() {
    ShowSelectedPage();
}

void MainWindow::Exit() {
    close();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A platform that ignores the fixed size (a maximise without a window manager, say) gets
    // the size back: only the position may change.
    if (event->size() != kClientSize) {
        resize(kClientSize);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every way of closing (Exit, the close box, the window manager's keys) comes here: a
    // changed list is not thrown away without a question.
    bool may_close = false;
    RunGuarded(*services_.messages, [&] { may_close = database_page_->MayDropChanges(); });
    if (!may_close) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

QPoint PositionOnScreen(const QRect& frame, const QRect& available) {
    // Right and bottom edges first, so that a window too large for the area keeps its
    // top-left corner on it.
    const int x =
        std::max(std::min(frame.x(), available.right() + 1 - frame.width()), available.left());
    const int y =
        std::max(std::min(frame.y(), available.bottom() + 1 - frame.height()), available.top());
    return {x, y};
}

}  // namespace tolvane
