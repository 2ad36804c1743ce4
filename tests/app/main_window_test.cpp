#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "gui/pages/database_page.h"
#include "gui/pages/help_page.h"
#include "gui/pages/preview_page.h"
#include "gui/services/web_browser.h"
#include "gui/widgets/item_grid.h"
#include "tests/app/window_fakes.h"
#include "tests/support/fault_env.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_drops.h"
#include "tests/support/qt_waits.h"
#include "tests/support/qt_widgets.h"
#include "tests/support/site_fixture.h"

namespace tolvane {
namespace {

using testing::ClickByName;
using testing::FakeBrowser;
using testing::FakeMessages;
using testing::FindByName;
using testing::TempFolder;

class WindowTest : public ::testing::Test {
  protected:
    WindowTest() {
        // A program folder as the installed program has it: templates, style sheets and temp/.
        testing::MakeShippedProgramFolder(program.path());
        testing::FakeServices fakes = testing::MakeFakeServices();
        messages = fakes.messages;
        browser = fakes.browser;
        save_list = fakes.save_list;
        open_list = fakes.open_list;
        site_folder = fakes.site_folder;
        export_search = fakes.export_search;
        window = std::make_unique<MainWindow>(std::move(fakes.services));
        started_in = window->Preview().Builder().ProgramFolder();
        window->Preview().Builder().SetProgramFolder(program.path());
    }

    std::string DownButton() {
        std::string down;
        for (const char* name : {"databaseButton", "previewButton", "helpButton", "exitButton"}) {
            if (FindByName<QAbstractButton>(*window, name).isChecked()) {
                down += name;
            }
        }
        return down;
    }
    std::string VisiblePage() {
        std::string shown;
        for (const char* name : {"databasePage", "previewPage", "helpPage"}) {
            if (FindByName(*window, name).isVisibleTo(window.get())) {
                shown += name;
            }
        }
        return shown;
    }
    void ShowActive() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::string PreviewAddress() const {
        return "Navigate file://" + program.path() + "temp/index.html";
    }

    TempFolder program;
    FakeBrowser* browser = nullptr;  // owned by the window
    FakeMessages* messages = nullptr;
    testing::FakeChooser* save_list = nullptr;
    testing::FakeChooser* open_list = nullptr;
    testing::FakeChooser* site_folder = nullptr;
    testing::FakeChooser* export_search = nullptr;
    std::unique_ptr<MainWindow> window;
    std::string started_in;
};

// The designed layout, pinned to the pixel on purpose (docs/kept-on-purpose.md): these
// positions and sizes are the program's design, not a restatement of the code.
TEST_F(WindowTest, StartsWithItsCaptionPlaceSizeAndTheDatabasePage) {
    EXPECT_EQ(window->objectName(), "mainWindow");
    EXPECT_EQ(window->windowTitle(), "Tolvane Builder v.1.3.00");
    EXPECT_EQ(window->pos(), QPoint(193, 117));
    EXPECT_EQ(window->size(), QSize(535, 300));
    EXPECT_EQ(DownButton(), "databaseButton");
    EXPECT_EQ(VisiblePage(), "databasePage");
    EXPECT_EQ(FindByName(*window, "toolBar").geometry(), QRect(0, 0, 75, 300));
    for (const char* page : {"databasePage", "previewPage", "helpPage"}) {
        EXPECT_EQ(FindByName(*window, page).geometry(), QRect(75, 0, 460, 300)) << page;
    }
    // Start: the browser went home and the program folder is the program file's.
    EXPECT_EQ(browser->calls, std::vector<std::string>{"GoHome"});
    EXPECT_EQ(started_in, TrimToFolder(ProgramFilePath()));
    EXPECT_TRUE(messages->errors.empty());
}

// The designed layout, pinned to the pixel on purpose (docs/kept-on-purpose.md): these
// positions and sizes are the program's design, not a restatement of the code.
TEST_F(WindowTest, ToolButtonsAreSquareCaptionedUnderTheirGlyphAndNameTheirKeys) {
    const struct {
        const char* name;
        const char* caption;
        int top;
        const char* key;
        const char* tip;
    } buttons[] = {{"databaseButton", "Database", 0, "Ctrl+1", "Database (Ctrl+1)"},
                   {"previewButton", "Preview", 75, "Ctrl+2", "Preview (Ctrl+2, F5)"},
                   {"helpButton", "Help", 150, "Ctrl+3", "Help (Ctrl+3)"},
                   {"exitButton", "Exit", 225, "Ctrl+Q", "Exit (Ctrl+Q)"}};
    for (const auto& b : buttons) {
        QAbstractButton& button = FindByName<QAbstractButton>(*window, b.name);
        EXPECT_EQ(button.text(), b.caption);
        EXPECT_EQ(button.geometry(), QRect(0, b.top, 75, 75)) << b.name;
        EXPECT_EQ(button.focusPolicy(), Qt::NoFocus) << b.name;
        EXPECT_EQ(button.shortcut(), QKeySequence(QString::fromLatin1(b.key))) << b.name;
        EXPECT_EQ(button.toolTip(), b.tip);
        EXPECT_EQ(button.parentWidget(), &FindByName(*window, "toolBar"));
    }
}

TEST_F(WindowTest, ClickingAToolButtonPutsItDownAndShowsItsPage) {
    const struct {
        const char* button;
        const char* page;
    } steps[] = {{"helpButton", "helpPage"},         {"helpButton", "helpPage"},
                 {"databaseButton", "databasePage"}, {"databaseButton", "databasePage"},
                 {"previewButton", "previewPage"},   {"helpButton", "helpPage"},
                 {"databaseButton", "databasePage"}};
    for (const auto& step : steps) {
        ClickByName(*window, step.button);
        EXPECT_EQ(DownButton(), step.button);
        EXPECT_EQ(VisiblePage(), step.page) << "after " << step.button;
    }
    EXPECT_TRUE(messages->errors.empty());
}

TEST_F(WindowTest, AReleaseCountsAsAClickOnlyInsideTheButtonOrOnTheRowUnderIt) {
    QAbstractButton& help = FindByName<QAbstractButton>(*window, "helpButton");
    const struct {
        QPoint release;
        bool clicks;
    } cases[] = {
        {{80, 10}, false},  // right of it
        {{75, 10}, false},  // the column just right of it
        {{10, -1}, false},  // above it
        {{10, 76}, false},  // below the bottom edge row
        {{10, 75}, true},   // the bottom edge row counts as inside
    };
    for (const auto& c : cases) {
        ClickByName(*window, "databaseButton");
        QTest::mousePress(&help, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&help, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(DownButton(), c.clicks ? "helpButton" : "databaseButton")
            << c.release.x() << "," << c.release.y();
        EXPECT_EQ(VisiblePage(), c.clicks ? "helpPage" : "databasePage");
    }
}

TEST_F(WindowTest, PreviewSwitchesThenBuildsIntoTempAndShowsThePage) {
    ClickByName(*window, "previewButton");
    EXPECT_EQ(VisiblePage(), "previewPage");
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    ASSERT_TRUE(messages->errors.empty()) << messages->errors.front();
    EXPECT_EQ(browser->calls.back(), PreviewAddress());
    // The build ran beside the window, which never showed itself busy.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (const char* file : {"engine.js", "index.html", "style.css"}) {
        EXPECT_TRUE(FileExists(program.path() + "temp/" + file)) << file;
    }

    // Pressed again while down: it builds again, and reloads the page it shows.
    ClickByName(*window, "previewButton");
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    EXPECT_EQ(browser->calls.back(), "Refresh");
    EXPECT_EQ(DownButton(), "previewButton");
}

// The preview searches the text of the pages the export would: a dropped site's links count
// from its "Tolvane Project" folder, not from the preview folder the page is written into.
TEST_F(WindowTest, APreviewAfterASiteIsDroppedIndexesItsPages) {
    const testing::FixtureSite fixture;
    ClickByName(*window, "previewButton");
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    const std::string index = program.path() + "temp/tolvane-index";
    EXPECT_FALSE(FolderExists(index));

    window->Database().AddDroppedPages({fixture.Site()});
    ASSERT_TRUE(testing::WaitForScan(window->Database()));
    ClickByName(*window, "previewButton");
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    ASSERT_TRUE(messages->errors.empty()) << messages->errors.front();
    EXPECT_TRUE(FolderExists(index));
    EXPECT_GT(window->Preview().Builder().LastPagesReport().read, 5);
}

// A list saved inside its site and opened again finds the site: the preview reads its pages,
// and the site line says where from. A list elsewhere says plainly that only the captions are
// searched, until the site's folder is chosen from the keyboard.
TEST_F(WindowTest, AListOpenedAgainFindsItsSite) {
    const testing::FixtureSite fixture;
    window->Database().AddDroppedPages({fixture.Site()});
    ASSERT_TRUE(testing::WaitForScan(window->Database()));
    const std::string list = fixture.Site() + "/pages.til";
    save_list->answers = {list};
    ClickByName(*window, "saveListButton");
    const auto site_line = [&] {
        return FindByName<QPushButton>(*window, "siteFolderButton").accessibleName().toStdString();
    };
    const auto preview_reads = [&] {
        ClickByName(*window, "previewButton");
        EXPECT_TRUE(testing::WaitForBuilds(window->Preview()));
        return window->Preview().Builder().LastPagesReport().read;
    };

    window->Preview().Builder().SetLinkFolder(std::nullopt);
    open_list->answers = {list};
    ClickByName(*window, "databaseButton");
    ClickByName(*window, "openListButton");
    EXPECT_EQ(site_line().rfind("Site: " + fixture.Site() + " (", 0), 0u) << site_line();
    EXPECT_GT(preview_reads(), 5);
    EXPECT_EQ(site_line().rfind("Site: " + fixture.Site() + " (", 0), 0u) << site_line();

    const std::string elsewhere = program / "elsewhere.til";
    std::filesystem::copy_file(list, elsewhere);
    open_list->answers = {elsewhere};
    ClickByName(*window, "databaseButton");
    ClickByName(*window, "openListButton");
    EXPECT_EQ(site_line(), "Captions only: no page of this list was found from " +
                               WithoutTrailingSeparators(program.path()));
    EXPECT_EQ(preview_reads(), 0);

    site_folder->answers = {fixture.Site()};
    QPushButton& line = FindByName<QPushButton>(*window, "siteFolderButton");
    line.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&line, Qt::Key_Space);
    EXPECT_EQ(site_folder->shown(), 1);
    EXPECT_GT(preview_reads(), 5);
    EXPECT_TRUE(messages->errors.empty()) << messages->errors.front();
}

// A fresh window's starter item links to no page: a site dropped on the window takes its place,
// so the search page holds the site's pages alone. A list opened at start keeps its items, even
// one that holds just the starter's line.
TEST_F(WindowTest, ASiteDroppedOnAFreshWindowReplacesTheStarterItem) {
    const testing::FixtureSite fixture;
    QWidget* grid = FindByName<ItemGrid>(*window, "itemGrid").viewport();
    testing::DropLocalFiles(grid, {fixture.Site()});
    ASSERT_TRUE(testing::WaitForScan(window->Database()));
    const std::vector<SitePage> pages = testing::FixtureSitePages();
    ASSERT_EQ(window->Items().ItemCount(), static_cast<int>(pages.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(window->Items().ItemLines()[i], pages[i].link + "=" + pages[i].caption);
    }
    EXPECT_TRUE(messages->errors.empty()) << messages->errors.front();

    testing::PutFile(program / "starter.til", "index.shtml=First record\r\n");
    window->OpenListAtStart(program / "starter.til");
    testing::DropLocalFiles(grid, {fixture.Site()});
    ASSERT_TRUE(testing::WaitForScan(window->Database()));
    EXPECT_EQ(window->Items().ItemCount(), static_cast<int>(pages.size()) + 1);
    EXPECT_EQ(window->Items().ItemLines()[0], "index.shtml=First record");
}

// The second press of a double-click asks for a build too: it replaces the first if that still
// runs, so the preview shows what the last press built.
TEST_F(WindowTest, ADoubleClickOnPreviewBuildsTwice) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int builds = 0;
    QObject::connect(&window->Preview(), &PreviewPage::BuildFinished, [&] { ++builds; });
    // Through the window system, which turns the second press into a double-click.
    QAbstractButton& preview = FindByName<QAbstractButton>(*window, "previewButton");
    const QPoint centre = preview.mapTo(window.get(), preview.rect().center());
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    EXPECT_EQ(builds, 2);
    EXPECT_GE(browser->Count(PreviewAddress()), 1);

    // A double-click event in place of the second press, as some platforms send it.
    QTest::mousePress(&preview, Qt::LeftButton);
    QTest::mouseRelease(&preview, Qt::LeftButton);
    QTest::mouseDClick(&preview, Qt::LeftButton);
    QTest::mouseRelease(&preview, Qt::LeftButton);
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(DownButton(), "previewButton");
}

TEST_F(WindowTest, AFailedPreviewBuildShowsTheErrorAndKeepsThePreviewPage) {
    QDir().remove(QString::fromStdString(program.path() + "system/heading.txt"));
    ClickByName(*window, "previewButton");
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    EXPECT_EQ(VisiblePage(), "previewPage");
    EXPECT_EQ(DownButton(), "previewButton");
    ASSERT_EQ(messages->errors.size(), 1u);
    EXPECT_NE(messages->errors[0].find(program.path() + "system/heading.txt"), std::string::npos)
        << messages->errors[0];
    EXPECT_EQ(browser->Count(PreviewAddress()), 0);  // the view keeps what it showed
}

TEST_F(WindowTest, AFailedBrowserOperationAtStartSkipsTheRestAndTheWindowStillOpens) {
    testing::FakeServices fakes = testing::MakeFakeServices();
    fakes.browser->failing = "GoHome";
    FakeMessages& shown = *fakes.messages;
    MainWindow second(std::move(fakes.services));
    EXPECT_EQ(shown.errors, std::vector<std::string>{"The browser failed: GoHome"});
    EXPECT_EQ(second.Preview().Builder().ProgramFolder(), "");
    second.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&second));
}

TEST_F(WindowTest, SizeChangesAreRefusedWhileMovesWork) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->resize(800, 600);
    EXPECT_EQ(window->size(), QSize(535, 300));
    window->showMaximized();
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(535, 300));
    window->showNormal();
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(535, 300));
    window->move(300, 200);
    EXPECT_EQ(window->pos(), QPoint(300, 200));
}

TEST_F(WindowTest, StartsWithTheCaptionFieldFocusedAndItsTextSelected) {
    ShowActive();
    QLineEdit& caption = FindByName<QLineEdit>(*window, "captionField");
    EXPECT_EQ(QApplication::focusWidget(), &caption);
    EXPECT_FALSE(caption.text().isEmpty());
    EXPECT_EQ(caption.selectedText(), caption.text());
}

TEST_F(WindowTest, AOneLineFieldSelectsAllUnlessFocusedByTheMouse) {
    ShowActive();
    QLineEdit& link = FindByName<QLineEdit>(*window, "linkField");
    QLineEdit& caption = FindByName<QLineEdit>(*window, "captionField");
    const struct {
        const char* how;
        std::function<void()> focus;
        bool selects_all;
    } cases[] = {
        {"program", [&] { link.setFocus(Qt::OtherFocusReason); }, true},
        {"tab", [&] { QTest::keyClick(&caption, Qt::Key_Tab); }, true},
        {"mouse", [&] { QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(4, 10)); }, false},
    };
    for (const auto& c : cases) {
        caption.setFocus(Qt::OtherFocusReason);
        link.deselect();
        c.focus();
        ASSERT_EQ(QApplication::focusWidget(), &link) << c.how;
        EXPECT_EQ(link.selectedText() == link.text(), c.selects_all) << c.how;
    }
}

TEST_F(WindowTest, AHiddenPageGivesItsFocusToTheWindowNotToTheNextPage) {
    ShowActive();
    ASSERT_EQ(QApplication::focusWidget(), &FindByName<QLineEdit>(*window, "captionField"));
    ClickByName(*window, "helpButton");
    EXPECT_EQ(QApplication::focusWidget(), window.get());
    ClickByName(*window, "databaseButton");
    EXPECT_EQ(QApplication::focusWidget(), window.get());

    // "Database" while it is down: the focused field of its page loses the focus too.
    FindByName<QLineEdit>(*window, "linkField").setFocus(Qt::OtherFocusReason);
    ClickByName(*window, "databaseButton");
    EXPECT_EQ(QApplication::focusWidget(), window.get());
    EXPECT_EQ(VisiblePage(), "databasePage");
}

TEST_F(WindowTest, UsesTheBoldElevenPixelWindowFontAndEveryCaptionFits) {
    QFontInfo used(window->font());
    EXPECT_TRUE(used.bold());
    EXPECT_EQ(used.pixelSize(), 11);
    EXPECT_TRUE(used.family() == "MS Sans Serif" || used.family() == "Liberation Sans")
        << used.family().toStdString();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty()) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 4)
                << button->objectName().toStdString();
        }
    }
}

TEST_F(WindowTest, ExitClosesTheWindowAndEveryCloseEndsTheProgram) {
    // Run as the program runs: "Exit" and the close box both end the message loop.
    for (const bool by_exit_button : {true, false}) {
        window->show();
        QTimer::singleShot(0, window.get(), [&] {
            if (by_exit_button) {
                ClickByName(*window, "exitButton");
            } else {
                window->close();
            }
        });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(messages->questions.empty());
    }
}

// Every way of closing asks about a changed list: Save closes only once the list is saved,
// Discard closes, Cancel (or a cancelled save dialog) keeps the window and the list.
TEST_F(WindowTest, ClosingWithAChangedListAsksSaveDiscardOrCancel) {
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"Exit", [&] { ClickByName(*window, "exitButton"); }},
        {"close box", [&] { window->windowHandle()->close(); }},
        {"Ctrl+Q",
         [&] { QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier); }},
    };
    const struct {
        const char* what;
        SaveChoice answer;
        bool save_dialog_names_a_file;
        bool closes;
    } answers[] = {
        {"save", SaveChoice::kSave, true, true},
        {"save, dialog cancelled", SaveChoice::kSave, false, false},
        {"discard", SaveChoice::kDiscard, false, true},
        {"cancel", SaveChoice::kCancel, false, false},
    };
    for (const auto& way : ways) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(way.how) + ", " + answer.what);
            ShowActive();
            QDir().remove(QString::fromStdString(program / "kept.til"));
            window->Database().SetCaptionText("Typed");
            window->Database().AddItem();
            messages->save_questions.clear();
            messages->save_answer = answer.answer;
            save_list->answers = {answer.save_dialog_names_a_file
                                      ? std::optional<std::string>(program / "kept.til")
                                      : std::nullopt};
            way.close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 300) ==
                        answer.closes);
            EXPECT_EQ(messages->save_questions,
                      std::vector<std::string>{"The item list has changed. Save it?"});
            EXPECT_EQ(FileExists(program / "kept.til"), answer.save_dialog_names_a_file);
            // Whatever the answer, the list itself is as it was.
            EXPECT_NE(window->Items().ItemLines().ToVector().back().find("Typed"),
                      std::string::npos);
        }
    }
    // Nothing changed since the last save: closing asks nothing.
    ShowActive();
    window->Database().SetCaptionText("Saved");
    window->Database().AddItem();
    save_list->answers = {program / "saved.til"};
    window->Database().SaveList();
    messages->save_questions.clear();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages->save_questions.empty());
}

// `Tolvane FILE.til` opens the list once the window is up; a file that cannot be read shows
// the usual error box and the window goes on with the list it had.
TEST_F(WindowTest, OpensTheListFileItWasStartedWith) {
    testing::PutFile(program / "site.til", "a.html=A\r\nb.html=B\r\n");
    window->OpenListAtStart(program / "site.til");
    EXPECT_EQ(window->Items().ItemLines().ToVector(),
              (std::vector<std::string>{"a.html=A", "b.html=B"}));
    EXPECT_FALSE(window->Items().IsModified());
    EXPECT_TRUE(messages->errors.empty());

    window->OpenListAtStart(program / "missing.til");
    ASSERT_EQ(messages->errors.size(), 1u);
    EXPECT_EQ(messages->errors[0].rfind("Cannot open file \"" + program / "missing.til" + "\"", 0),
              0u)
        << messages->errors[0];
    EXPECT_EQ(window->Items().ItemCount(), 2);
    ShowActive();
}

// The whole job without a mouse: two items typed, one moved, the list saved, the preview
// built, the search page exported and the program left, by keys sent to the window alone.
TEST_F(WindowTest, TheWholeJobWorksFromTheKeyboardAlone) {
    ShowActive();
    QWindow* keyboard = window->windowHandle();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(keyboard, key, modifiers);
    };
    const auto type = [&](const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            QTest::keyClick(keyboard, *c);
        }
    };
    for (const auto& [caption, link] :
         {std::pair{"Alpha", "a.html"}, std::pair{"Beta", "b.html"}}) {
        type(caption);
        press(Qt::Key_Return);
        type(link);
        press(Qt::Key_Return);
    }
    ASSERT_EQ(
        window->Items().ItemLines().ToVector(),
        (std::vector<std::string>{"index.shtml=First record", "a.html=Alpha", "b.html=Beta"}));

    // Into the grid by Tab, down to Beta, and up one row.
    for (int tabs = 0; QApplication::focusWidget() != &FindByName(*window, "itemGrid"); ++tabs) {
        ASSERT_LT(tabs, 20);
        press(Qt::Key_Tab);
    }
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Up, Qt::AltModifier);
    // A button's key clicks it as the mouse does, drawn pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Items().CursorRow() == 2; }, 2000));
    EXPECT_EQ(
        window->Items().ItemLines().ToVector(),
        (std::vector<std::string>{"index.shtml=First record", "b.html=Beta", "a.html=Alpha"}));
    EXPECT_EQ(window->Items().CursorRow(), 2);

    save_list->answers = {program / "job.til"};
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FileExists(program / "job.til"); }, 2000));
    EXPECT_EQ(testing::GetFile(program / "job.til"),
              "index.shtml=First record\r\nb.html=Beta\r\na.html=Alpha\r\n");

    press(Qt::Key_F5);
    EXPECT_EQ(VisiblePage(), "previewPage");
    ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
    EXPECT_EQ(browser->Count(PreviewAddress()), 1);

    QDir().mkpath(QString::fromStdString(program / "site"));
    export_search->answers = {program / "site/index.html"};
    // From a field of the Preview page (window_keys_test.cpp presses it on every control).
    for (int tabs = 0; QApplication::focusWidget() != &FindByName<QLineEdit>(*window, "titleField");
         ++tabs) {
        ASSERT_LT(tabs, 20);
        press(Qt::Key_Tab);
    }
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return FileExists(program / "site/Tolvane Project/engine.js"); }, 2000));

    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    EXPECT_TRUE(messages->save_questions.empty());  // the list was saved
    EXPECT_TRUE(messages->errors.empty()) << messages->errors.front();
}

// Every control the Tab key reaches draws its focus, also when the focus came without a key.
TEST_F(WindowTest, EveryControlThatTakesTheFocusShowsIt) {
    ShowActive();
    const struct {
        const char* tool_button;
        std::vector<const char*> controls;
    } pages[] = {
        {"databaseButton",
         {"captionField", "linkField", "addItemButton", "replaceItemButton", "deleteItemButton",
          "saveListButton", "openListButton", "clearListButton", "itemGrid", "moveUpButton",
          "moveDownButton", "moveToTopButton", "moveToBottomButton"}},
        {"helpButton", {"agreementText", "webSiteLink"}},
        {"previewButton",
         {"titleField", "buttonCaptionField", "tagsEditor", "reloadButton", "homeButton",
          "buildPreviewButton", "exportSearchButton", "openInBrowserButton", "styleChooser",
          "siteFolderButton"}},
    };
    for (const auto& page : pages) {
        ClickByName(*window, page.tool_button);
        ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
        for (const char* name : page.controls) {
            QWidget& control = FindByName(*window, name);
            window->setFocus(Qt::OtherFocusReason);
            const QImage without = control.grab().toImage();
            control.setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(control.hasFocus()) << name;
            EXPECT_NE(control.grab().toImage(), without) << name;
        }
    }
}

// The controls the keyboard focus visits from `start` on, pressing `key` until the focus comes
// back, stays put (a control that keeps the key for itself) or has gone round the window.
std::vector<QWidget*> FocusWalk(QWidget& start, Qt::Key key) {
    std::vector<QWidget*> visited{&start};
    start.setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 40; ++step) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, key);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now == before || now == &start) {
            break;
        }
        visited.push_back(now);
    }
    return visited;
}

TEST_F(WindowTest, EveryControlTheTabKeyReachesHasANameForScreenReaders) {
    ShowActive();
    const struct {
        const char* tool_button;
        const char* first_control;
        std::set<std::string> controls;  // every control of the page that takes the focus
    } pages[] = {
        {"databaseButton",
         "captionField",
         {"captionField", "linkField", "addItemButton", "replaceItemButton", "deleteItemButton",
          "saveListButton", "openListButton", "clearListButton", "itemGrid", "moveUpButton",
          "moveDownButton", "moveToTopButton", "moveToBottomButton"}},
        {"previewButton",
         "titleField",
         {"titleField", "buttonCaptionField", "tagsEditor", "reloadButton", "homeButton",
          "buildPreviewButton", "exportSearchButton", "openInBrowserButton", "styleChooser",
          "siteFolderButton"}},
        {"helpButton", "agreementText", {"agreementText", "webSiteLink"}},
    };
    for (const auto& page : pages) {
        ClickByName(*window, page.tool_button);
        ASSERT_TRUE(testing::WaitForBuilds(window->Preview()));
        std::set<std::string> reached;
        // Forwards, then backwards; the grid passes the focus on from its one item.
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (QWidget* control : FocusWalk(FindByName(*window, page.first_control), key)) {
                const std::string name = control->objectName().toStdString();
                reached.insert(name);
                EXPECT_FALSE(control->accessibleName().isEmpty()) << name;
            }
        }
        EXPECT_EQ(reached, page.controls) << page.tool_button;
    }
}

TEST_F(WindowTest, ButtonsWithoutCaptionSayWhatTheyDoInATipAndToScreenReaders) {
    const std::map<std::string, std::string> glyph_only = {
        {"moveUpButton", "Move up"},
        {"moveDownButton", "Move down"},
        {"moveToTopButton", "Move to top"},
        {"moveToBottomButton", "Move to bottom"},
        {"reloadButton", "Reload"},
        {"homeButton", "Home page"},
        {"openInBrowserButton", "Open in your web browser"},
    };
    std::map<std::string, std::string> found;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
        if (button->text().isEmpty()) {
            EXPECT_TRUE(button->toolTip().startsWith(button->accessibleName()));
            found[button->objectName().toStdString()] = button->accessibleName().toStdString();
        }
    }
    EXPECT_EQ(found, glyph_only);
}

// The whole road with the real browser view: "Preview" builds the page into temp/ and the view
// shows it, with the Preview page's title and button caption in its document.
TEST(WindowWithWebTest, PreviewShowsTheBuiltPageInTheBrowserView) {
    TempFolder program;
    testing::MakeShippedProgramFolder(program.path());
    auto* web = new WebBrowser;
    testing::FakeServices fakes = testing::MakeFakeServices(std::unique_ptr<BrowserWidget>(web));
    FakeMessages& messages = *fakes.messages;
    MainWindow window(std::move(fakes.services));
    window.Preview().Builder().SetProgramFolder(program.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(&FindByName<WebBrowser>(window, "browserView"), web);
    // The window is on screen before the web engine starts: the Database page needs none.
    EXPECT_FALSE(web->EngineStarted());
    const WId shown_as = window.winId();

    ClickByName(window, "previewButton");
    ASSERT_TRUE(messages.errors.empty()) << messages.errors.front();
    ASSERT_TRUE(testing::WaitForLoad(web->Engine()));
    // The engine joined the window without the window being made anew: no flash, and the
    // window manager and screen readers keep the window they knew.
    EXPECT_EQ(window.winId(), shown_as);
    EXPECT_EQ(web->Engine().url().toLocalFile().toStdString(), program.path() + "temp/index.html");
    EXPECT_EQ(testing::RunScript(web->Engine(), "document.title").toString(), "Site Search");
    EXPECT_EQ(testing::RunScript(web->Engine(),
                                 "document.querySelector('input[type=button],"
                                 "input[type=submit],button').value")
                  .toString(),
              "Search");
}

}  // namespace
}  // namespace tolvane
