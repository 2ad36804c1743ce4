// The window's keys pressed as a person presses them: on the focused control of each page, the
// fields and the preview's web view among them, with the real web engine. Run under X
// (app_window_on_x): there, as on every Linux desktop, a line edit and a text field of the shown
// page take Ctrl+E for "end of line", and the window's key has to win. Off screen Qt takes
// Windows' key scheme, where Ctrl+E is free.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/files/paths.h"
#include "gui/pages/preview_page.h"
#include "gui/services/web_browser.h"
#include "tests/app/window_fakes.h"
#include "tests/support/fault_env.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_waits.h"
#include "tests/support/qt_widgets.h"

namespace tolvane {
namespace {

using testing::ClickByName;
using testing::FindByName;

// Where a key is pressed: the tool button of the page and the control that has the focus
// ("webEngine": the browser view, with the focus in the search field of the page it shows).
struct Place {
    const char* page_button;
    const char* control;
};

class WindowKeysOnXTest : public ::testing::Test {
  protected:
    WindowKeysOnXTest() {
        testing::MakeShippedProgramFolder(program.path());
        testing::FakeServices fakes =
            testing::MakeFakeServices(std::unique_ptr<BrowserWidget>(web));
        messages = fakes.messages;
        save_list = fakes.save_list;
        open_list = fakes.open_list;
        export_search = fakes.export_search;
        window = std::make_unique<MainWindow>(std::move(fakes.services));
        window->Preview().Builder().SetProgramFolder(program.path());
        QWebEngineView& view = web->Engine();
        QObject::connect(&view, &QWebEngineView::loadStarted, [this] { ++loads_started; });
        QObject::connect(&view, &QWebEngineView::loadFinished, [this] { ++loads_finished; });
        // A second item, for Move up to move (Focus puts the cursor on it).
        window->Items().AppendItem("b.html", "Second");
    }

    std::string VisiblePage() const {
        for (const char* name : {"databasePage", "previewPage", "helpPage"}) {
            if (FindByName(*window, name).isVisibleTo(window.get())) {
                return name;
            }
        }
        return "";
    }

    // Shows the page of `place` with its control focused, in the active window.
    void Focus(const Place& place) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (!FindByName<QAbstractButton>(*window, place.page_button).isChecked()) {
            ClickByName(*window, place.page_button);
            WaitForBuild();
        }
        window->Items().MoveRequest(Column::kCaption, 2);
        QWidget& control = FindByName(*window, place.control);
        if (&control == &web->Engine()) {
            FocusSearchFieldOfPreview();
        } else {
            control.setFocus(Qt::TabFocusReason);
        }
        // The web view passes its focus on to the widget inside that takes its keys.
        QWidget* takes_keys = control.focusProxy() != nullptr ? control.focusProxy() : &control;
        ASSERT_EQ(QApplication::focusWidget(), takes_keys);
    }

    // Lets a build that a key or a click started end: the builds run beside the window's thread.
    void WaitForBuild() {
        if (window->Preview().Building()) {
            const int loads_before = loads_started;
            QSignalSpy finished(&window->Preview(), &PreviewPage::BuildFinished);
            ASSERT_TRUE(finished.wait(10000));
            // The built page then loads in the view (or reloads, when the view shows it).
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return loads_started > loads_before && loads_finished == loads_started; },
                10000));
        }
    }

    void FocusSearchFieldOfPreview() {
        // Every load the test started has finished, so none takes the focus from the field.
        ASSERT_TRUE(QTest::qWaitFor([this] { return loads_finished == loads_started; }, 10000));
        web->Engine().setFocus(Qt::TabFocusReason);
        ASSERT_EQ(testing::RunScript(web->Engine(),
                                     "document.querySelector('input[name=sub]').focus();"
                                     "document.activeElement.name")
                      .toString(),
                  "sub");
    }

    // What the fakes and the files show of the window's actions, to compare after a key.
    struct Record {
        int save_dialogs;
        int open_dialogs;
        int export_dialogs;
        std::vector<std::string> lines;
    };
    Record Now() const {
        return {save_list->shown(), open_list->shown(), export_search->shown(),
                window->Items().ItemLines().ToVector()};
    }

    // Presses `key` on the focused control and tells what the window did: "save list", "open
    // list" and "export" (their file dialogs were asked), "preview" (the preview was built),
    // "move up" (the list's order changed), "exit" (the window closed), or "" for nothing.
    std::string Press(QKeyCombination key) {
        QDir().remove(QString::fromStdString(program / "temp/engine.js"));
        const Record before = Now();
        PressOnFocusedAndLetClicksEnd(key);
        WaitForBuild();
        const Record after = Now();
        std::string done;
        const auto note = [&done](bool happened, const char* what) {
            if (happened) {
                done += (done.empty() ? "" : ", ") + std::string(what);
            }
        };
        note(after.save_dialogs > before.save_dialogs, "save list");
        note(after.open_dialogs > before.open_dialogs, "open list");
        note(after.export_dialogs > before.export_dialogs, "export");
        note(FileExists(program / "temp/engine.js"), "preview");
        note(after.lines != before.lines, "move up");
        note(!window->isVisible(), "exit");
        return done;
    }

    // A shown button's own key draws it pressed for a moment before it clicks: the click is
    // waited for.
    void PressOnFocusedAndLetClicksEnd(QKeyCombination key) {
        QPointer<QAbstractButton> pressed;
        std::vector<QMetaObject::Connection> watching;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            watching.push_back(QObject::connect(button, &QAbstractButton::pressed,
                                                [&pressed, button] { pressed = button; }));
        }
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        for (const QMetaObject::Connection& connection : watching) {
            QObject::disconnect(connection);
        }
        if (pressed != nullptr && pressed->isDown()) {
            QSignalSpy clicked(pressed.data(), &QAbstractButton::clicked);
            EXPECT_TRUE(clicked.wait(2000));
        }
    }

    testing::TempFolder program;
    WebBrowser* web = new WebBrowser;  // owned by the window
    testing::FakeMessages* messages = nullptr;
    testing::FakeChooser* save_list = nullptr;
    testing::FakeChooser* open_list = nullptr;
    testing::FakeChooser* export_search = nullptr;
    std::unique_ptr<MainWindow> window;
    int loads_started = 0;
    int loads_finished = 0;
};

// The window's keys act from every control of every page. They keep the page and the focus, but
// for the page keys (and F5, which shows the preview it builds) and Exit; the list and the search
// page are saved (the file dialogs of the fakes answer Cancel) from where the user is. The moves
// act on the Database page alone, and Alt+Left, the web view's back, stays the view's.
TEST_F(WindowKeysOnXTest, EachKeyDoesItsActionFromEveryControlOfEveryPage) {
    EXPECT_TRUE(QKeySequence::keyBindings(QKeySequence::MoveToEndOfLine)
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_E)))
        << "Here no line edit claims Ctrl+E, and these cases test less";
    const Place places[] = {
        {"databaseButton", "captionField"}, {"databaseButton", "itemGrid"},
        {"previewButton", "titleField"},    {"previewButton", "buttonCaptionField"},
        {"previewButton", "tagsEditor"},    {"previewButton", "webEngine"},
        {"helpButton", "agreementText"},    {"helpButton", "webSiteLink"},
    };
    const struct {
        QKeyCombination key;
        const char* action;
        const char* shows;  // the page shown after it; nullptr: the page it was pressed on
        bool on_database_page_only;
    } keys[] = {
        {Qt::CTRL | Qt::Key_S, "save list", nullptr, false},
        {Qt::CTRL | Qt::Key_O, "open list", nullptr, false},
        {Qt::CTRL | Qt::Key_E, "export", nullptr, false},
        {QKeyCombination(Qt::Key_F5), "preview", "previewPage", false},
        {Qt::CTRL | Qt::Key_2, "preview", "previewPage", false},
        {Qt::CTRL | Qt::Key_1, "", "databasePage", false},
        {Qt::CTRL | Qt::Key_3, "", "helpPage", false},
        {Qt::ALT | Qt::Key_Up, "move up", nullptr, true},
        {Qt::ALT | Qt::Key_Left, "", nullptr, false},
        {Qt::CTRL | Qt::Key_Q, "exit", nullptr, false},
    };
    for (const Place& place : places) {
        for (const auto& k : keys) {
            SCOPED_TRACE(QKeySequence(k.key).toString().toStdString() + " on " + place.control);
            Focus(place);
            const std::string page = VisiblePage();
            QWidget* focused = QApplication::focusWidget();
            const bool acts = !k.on_database_page_only || page == "databasePage";
            EXPECT_EQ(Press(k.key), acts ? k.action : "");
            EXPECT_EQ(VisiblePage(), k.shows != nullptr ? k.shows : page);
            if (k.shows == nullptr && std::string(k.action) != "exit") {
                EXPECT_EQ(QApplication::focusWidget(), focused);
            }
        }
    }
    EXPECT_TRUE(messages->errors.empty()) << messages->errors.front();
}

}  // namespace
}  // namespace tolvane
