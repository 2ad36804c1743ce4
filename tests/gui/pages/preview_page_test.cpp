// The Preview page with real widgets and real input events: its defaults, the rows of the tags
// box, the style chooser by keyboard and mouse, and the builds into a program folder of the
// test's own, with fakes for the message boxes, the file dialogs and the browser view.
#include "gui/pages/preview_page.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "gui/widgets/style_chooser.h"
#include "tests/support/fault_env.h"
#include "tests/support/held_pages.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_widgets.h"
#include "tests/support/service_fakes.h"

namespace tolvane {
namespace {

using testing::ClickByName;
using testing::CursorNotingChooser;
using testing::DoAndWaitFor;
using testing::FakeBrowser;
using testing::FakeChooser;
using testing::FakeLinks;
using testing::FakeMessages;
using testing::FindByName;
using testing::GetFile;
using testing::PutFile;
using testing::TempFolder;
using Lines = std::vector<std::string>;

// Fixture that builds one real PreviewPage over fakes and a temporary program folder. Members are
// built in declaration order, so every object the page takes by reference exists before the page,
// and the page, declared last, is destroyed first.
class PreviewPageTest : public ::testing::Test {
  protected:
    // The fake browser is made on the heap and bound to the browser reference before the page is
    // built, since browser is declared earlier; the page then owns it through the unique_ptr while
    // the fixture keeps reading its recorded calls.
    PreviewPageTest()
        : browser(*new FakeBrowser),
          page(items, messages, std::unique_ptr<BrowserWidget>(&browser), style_sheet_dialog,
               export_dialog, site_folder_dialog, links) {}

    // The builder is pointed at the folder only after the folder is filled. The page is then shown
    // and made active so key clicks, focus moves and popups behave as for a user; if the window
    // never becomes active the test stops here.
    void SetUp() override {
        // A program folder with the templates, one style sheet and the preview folder.
        testing::MakeProgramFolder(program.path());
        page.Builder().SetProgramFolder(program.path());

        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    QComboBox* StyleChooserBox() { return &FindByName<QComboBox>(page, "styleChooser"); }
    QPlainTextEdit* TagsEditorBox() { return &FindByName<QPlainTextEdit>(page, "tagsEditor"); }
    void Key(Qt::Key key) { QTest::keyClick(StyleChooserBox(), key); }
    void Type(const char* text) { QTest::keyClicks(StyleChooserBox(), text); }
    // Preview builds write into the temp folder of the program folder; these paths name the files
    // a preview leaves there.
    std::string Preview(const char* file) { return program / "temp/" + file; }
    // Clicks a button of the page and waits until the build it started has ended.
    void Build(const char* button) {
        // DoAndWaitFor runs the click and waits for BuildFinished, so checks after Build see a
        // finished build; the button name is printed if the signal never comes.
        ASSERT_TRUE(DoAndWaitFor(&page, &PreviewPage::BuildFinished, [&] {
            ClickByName(page, button);
        })) << button;
    }

    // A word of `m`s just wider than `times` the width the tags box wraps at.
    QString WordWiderThan(double times) {
        // The width a row can fill is the viewport less the document margin on both sides; for
        // example, a 455 pixel viewport with a 4 pixel margin leaves 447.
        const int width = TagsEditorBox()->viewport()->width() -
                          2 * static_cast<int>(TagsEditorBox()->document()->documentMargin());
        QString word = "m";
        // The word grows one m at a time and stops at the first length whose advance passes width
        // times `times`. With 447 pixels and 0.6, the word is just over 268 pixels wide, so two
        // such words and a blank need more than 536 and cannot share a row.
        while (TagsEditorBox()->fontMetrics().horizontalAdvance(word) <= width * times) {
            word += 'm';
        }
        return word;
    }
    // Replaces the whole text of the box, so each call starts from nothing, and returns the rows
    // the page reports for that text.
    Lines TagRows(const QString& text) {
        TagsEditorBox()->setPlainText(text);
        return page.TagLines().ToVector();
    }

    TempFolder program;
    ItemList items;
    FakeMessages messages;
    FakeBrowser& browser;  // owned by the page
    FakeChooser style_sheet_dialog;
    // The export dialog is the cursor-noting fake so a test can check which mouse cursor was
    // showing when the dialog opened.
    CursorNotingChooser export_dialog;
    FakeChooser site_folder_dialog;
    FakeLinks links;
    PreviewPage page;
};

TEST_F(PreviewPageTest, StartsWithTheDesignedDefaults) {
    EXPECT_EQ(page.objectName(), "previewPage");
    EXPECT_EQ(page.PageTitle(), "Site Search");
    EXPECT_EQ(page.ButtonCaption(), "Search");
    EXPECT_EQ(page.TagLines().ToVector(), Lines{std::string(kDefaultTagLine)});
    // Entry 0 is the "[Select CSS]" entry, so index 2 is the second style name; the page starts on
    // Deadhunt.
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 2);
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Deadhunt"));
    // One entry more than there are style names, for entry 0; each name then sits one index after
    // its place in kStyleNames.
    ASSERT_EQ(StyleChooserBox()->count(), 1 + static_cast<int>(kStyleNames.size()));
    EXPECT_EQ(StyleChooserBox()->itemText(0).toStdString(), "[Select CSS]");
    for (std::size_t i = 0; i < kStyleNames.size(); ++i) {
        EXPECT_EQ(StyleChooserBox()->itemText(static_cast<int>(i) + 1).toStdString(),
                  kStyleNames[i]);
    }
    // Entry 0 stands for a style sheet file; with no dialog answer ever taken, the choice it gives
    // is a file with an empty name.
    StyleChooserBox()->setCurrentIndex(0);  // no style sheet file chosen yet
    EXPECT_EQ(page.Style(), StyleChoice::File(""));
}

TEST_F(PreviewPageTest, LongTitlesAndCaptionsAreKeptWhole) {
    // Forty thousand is above QLineEdit's default maximum length of 32767 characters, so both
    // fields must take and return text longer than that default.
    const std::string long_text(40000, 't');
    FindByName<QLineEdit>(page, "titleField").setText(QString::fromStdString(long_text));
    FindByName<QLineEdit>(page, "buttonCaptionField").setText(QString::fromStdString(long_text));
    EXPECT_EQ(page.PageTitle(), long_text);
    EXPECT_EQ(page.ButtonCaption(), long_text);
}

// The designed layout, pinned to the pixel on purpose (docs/kept-on-purpose.md): these
// positions and sizes are the program's design, not a restatement of the code.
TEST_F(PreviewPageTest, ControlsSitWhereThePageDrawsThem) {
    // Each entry names a control by object name and gives its designed rectangle, and for buttons
    // the caption they show.
    const testing::DesignedControl controls[] = {
        {"browserView", {1, 168, 458, 131}, nullptr},
        {"titleField", {40, 8, 121, 21}, nullptr},
        {"buttonCaptionField", {256, 8, 121, 21}, nullptr},
        {"tagsEditor", {0, 56, 457, 105}, nullptr},
        {"reloadButton", {408, 160, 25, 25}, ""},
        {"homeButton", {432, 160, 25, 25}, ""},
        {"openInBrowserButton", {311, 160, 25, 25}, ""},
        {"buildPreviewButton", {384, 8, 67, 23}, "GO!"},
        {"exportSearchButton", {336, 160, 75, 25}, "Save"},
        {"styleChooser", {320, 32, 129, 22}, nullptr},
    };
    testing::ExpectDesignedLayout(page, controls);
    // The view found by that name is the very fake the fixture passed in, so its recorded calls
    // are the view's calls.
    EXPECT_EQ(&FindByName(page, "browserView"), &browser);
    // The buttons at top 160 lie above the browser view's top edge.
    EXPECT_EQ(page.childAt(420, 170), &FindByName(page, "reloadButton"));
    EXPECT_EQ(page.childAt(440, 170), &FindByName(page, "homeButton"));
    EXPECT_EQ(page.childAt(340, 170), &FindByName(page, "exportSearchButton"));

    const struct {
        const char* name;
        int size;
    } glyphs[] = {{"reloadButton", 20}, {"homeButton", 16}, {"exportSearchButton", 16}};
    // Reload carries a 20 pixel glyph, Home and Save 16 pixel ones; the GO! button, checked below,
    // shows text with no icon.
    for (const auto& glyph : glyphs) {
        auto* button = &FindByName<QPushButton>(page, glyph.name);
        EXPECT_FALSE(button->icon().isNull()) << glyph.name;
        EXPECT_EQ(button->iconSize(), QSize(glyph.size, glyph.size)) << glyph.name;
    }
    EXPECT_TRUE(FindByName<QPushButton>(page, "buildPreviewButton").icon().isNull());
}

TEST_F(PreviewPageTest, TabVisitsTheControlsInOrder) {
    const QStringList expected = {"titleField",         "buttonCaptionField", "tagsEditor",
                                  "siteFolderButton",   "reloadButton",       "homeButton",
                                  "buildPreviewButton", "exportSearchButton", "openInBrowserButton",
                                  "styleChooser"};
    // Focus starts on the title field with a tab reason. The loop then presses Tab one time fewer
    // than the list is long, noting the focused widget each time, so visited and expected have the
    // same length; the site folder button is in the chain though it is not among the placed
    // controls.
    FindByName(page, "titleField").setFocus(Qt::TabFocusReason);
    QStringList visited = {QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(PreviewPageTest, TagLinesAreTheDisplayedRows) {
    // Rows are the text's lines with a final empty line dropped: "" gives none, "a\n\n" splits
    // into a, empty, empty and gives a and one empty row, and "\n" gives one empty row.
    EXPECT_EQ(TagRows(""), Lines{});
    EXPECT_EQ(TagRows("<b>a</b>\n<i>b</i>\n"), (Lines{"<b>a</b>", "<i>b</i>"}));
    EXPECT_EQ(TagRows("a\n\n"), (Lines{"a", ""}));
    EXPECT_EQ(TagRows("\n"), Lines{""});

    // Two words that do not fit on one row: the box wraps between them.
    const QString half = WordWiderThan(0.6);
    const std::string word = half.toStdString();
    // A wrapped row keeps the blank it broke after, so the rows joined give back the text.
    EXPECT_EQ(TagRows(half + " " + half), (Lines{word + " ", word}));
    // A line break typed with Shift+Enter ends a row without becoming part of it.
    EXPECT_EQ(TagRows(QString("a") + QChar::LineSeparator + "b"), (Lines{"a", "b"}));
}

TEST_F(PreviewPageTest, APageNeverShownGivesTheRowsItWouldShow) {
    const QString half = WordWiderThan(0.6);
    const QString text = half + " " + half;
    // The hidden page gets its own fake browser and is never shown, so its box has never been laid
    // out on screen; it must still give the same two rows the shown page gives.
    PreviewPage hidden(items, messages, std::make_unique<FakeBrowser>(), style_sheet_dialog,
                       export_dialog, site_folder_dialog, links);
    FindByName<QPlainTextEdit>(hidden, "tagsEditor").setPlainText(text);
    EXPECT_EQ(hidden.TagLines().ToVector(), TagRows(text));
    EXPECT_EQ(hidden.TagLines().size(), 2u);
}

TEST_F(PreviewPageTest, AWordWiderThanTheBoxIsNeverCut) {
    // Typed, with marks after which Qt's own word wrap would break the word.
    const QString wide = "http://www.example.com/a-b?c=" + WordWiderThan(1.2);
    TagsEditorBox()->clear();
    TagsEditorBox()->setFocus();
    // Typed as key events, as a user would, rather than set as plain text.
    QTest::keyClicks(TagsEditorBox(), "see " + wide + " here");
    const Lines rows = page.TagLines().ToVector();
    // The rows are joined and compared with the typed text, and the wide word must appear whole in
    // exactly one row.
    std::string joined;
    int rows_with_word = 0;
    for (const std::string& row : rows) {
        joined += row;
        rows_with_word += row.find(wide.toStdString()) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(rows_with_word, 1) << "the word stays whole on one row";
    EXPECT_GE(rows.size(), 2u);
    EXPECT_EQ(joined, "see " + wide.toStdString() + " here") << "no text lost or added";
    // The box scrolls sideways to show the word.
    QApplication::processEvents();
    EXPECT_GT(TagsEditorBox()->horizontalScrollBar()->maximum(), 0);

    // With only short words, no row is wider than the box, so the sideways range falls back to
    // zero.
    TagsEditorBox()->setPlainText("short words only");
    QApplication::processEvents();
    EXPECT_EQ(TagsEditorBox()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(PreviewPageTest, ArrowKeysChangeTheStyleAndEntryZeroOpensTheDialog) {
    // The box starts on index 2, Deadhunt; Down moves to 3, Inferno, and two Ups reach index 1,
    // still a named style, so the dialog is not shown.
    StyleChooserBox()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Down);
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Inferno"));
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(style_sheet_dialog.shown(), 0);

    style_sheet_dialog.answers = {"/styles/mine.css"};
    // Up from index 1 reaches entry 0, which shows the dialog; its queued answer becomes the
    // chosen file.
    Key(Qt::Key_Up);
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 0);
    EXPECT_EQ(style_sheet_dialog.shown(), 1);
    EXPECT_EQ(page.Style(), StyleChoice::File("/styles/mine.css"));

    // Cancelling later keeps the name chosen before, and the selection on entry 0.
    Key(Qt::Key_Down);
    Key(Qt::Key_Home);
    EXPECT_EQ(style_sheet_dialog.shown(), 2);
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 0);
    EXPECT_EQ(page.Style(), StyleChoice::File("/styles/mine.css"));

    Key(Qt::Key_Up);  // already on the first entry: no change, no dialog
    EXPECT_EQ(style_sheet_dialog.shown(), 2);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(PreviewPageTest, TypingSelectsByPrefixWithAHalfSecondPause) {
    StyleChooserBox()->setFocus(Qt::TabFocusReason);
    // "p" picks the first name that begins with p.
    Type("p");
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Pink Angel"));
    Type("Z");  // in any letter case, and typed soon after: "pz" begins nothing
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Pink Angel"));
    // Waiting longer than the pause starts a new prefix, so "se" is matched from its first letter.
    QTest::qWait(StyleChooser::kPrefixPauseMs + 100);
    Type("se");
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Serious Style"));
    QTest::qWait(StyleChooser::kPrefixPauseMs + 100);
    // "d" alone picks Dark Style, listed before Deadhunt; "e" typed straight after extends the
    // prefix to "de", which Dark Style does not begin with, so Deadhunt is chosen.
    Type("d");
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Dark Style"));
    Type("e");  // "de"
    EXPECT_EQ(page.Style(), StyleChoice::FromText("Deadhunt"));
    EXPECT_EQ(style_sheet_dialog.shown(), 0);

    QTest::qWait(StyleChooser::kPrefixPauseMs + 100);
    // "[" begins the "[Select CSS]" entry, so typing it reaches entry 0 and shows the dialog as
    // the arrow keys do.
    Type("[");
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 0);
    EXPECT_EQ(style_sheet_dialog.shown(), 1);
}

TEST_F(PreviewPageTest, TheOpenListShowsEveryEntryInSixteenPixelRows) {
    StyleChooserBox()->showPopup();
    QAbstractItemView* view = StyleChooserBox()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // Each row's height must equal the chooser's row height and lie inside the viewport, so every
    // entry shows without scrolling.
    for (int row = 0; row < StyleChooserBox()->count(); ++row) {
        const QRect rect = view->visualRect(StyleChooserBox()->model()->index(row, 0));
        EXPECT_EQ(rect.height(), StyleChooser::kRowHeight) << row;
        EXPECT_TRUE(view->viewport()->rect().contains(rect)) << row << " is shown";
    }
    // A mouse choice of entry 0 opens the dialog; the popup ignores a release right after it
    // opened, as it would be the release of the click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QRect first = view->visualRect(StyleChooserBox()->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 0);
    EXPECT_EQ(style_sheet_dialog.shown(), 1);
}

TEST_F(PreviewPageTest, TypingInTheOpenListMovesToTheEntryAndEnterChoosesIt) {
    StyleChooserBox()->showPopup();
    QAbstractItemView* view = StyleChooserBox()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The open list's own current row moves: "se" reaches row 6, Serious Style.
    QTest::keyClicks(view, "se");
    EXPECT_EQ(view->currentIndex().row(), 6);
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 2) << "nothing is chosen before Enter";
    // After the pause, "[" starts a new prefix and moves to row 0; Return then chooses it, which
    // shows the dialog.
    QTest::qWait(StyleChooser::kPrefixPauseMs + 100);
    QTest::keyClicks(view, "[");
    EXPECT_EQ(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(StyleChooserBox()->currentIndex(), 0);
    EXPECT_EQ(style_sheet_dialog.shown(), 1);
}

TEST_F(PreviewPageTest, GoBuildsIntoThePreviewFolderAndShowsIt) {
    // One item whose caption is Alpha; the caption must reach the built script.
    items.SetItemLines(LineList{"a.html=Alpha"});
    Build("buildPreviewButton");

    EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
    EXPECT_TRUE(messages.notices.empty());
    // Exactly one navigation, to the built index page addressed as a file URL.
    EXPECT_EQ(browser.calls, Lines{"Navigate file://" + Preview("index.html")});
    EXPECT_EQ(GetFile(Preview("index.html")), IndexPageText("Site Search", "Search"));
    EXPECT_EQ(GetFile(Preview("style.css")), "body { color: red; }\r\n");
    EXPECT_NE(GetFile(Preview("engine.js")).find("Alpha"), std::string::npos);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the window is not held busy";
    // The progress display, like the busy cursor, ends with the build.
    EXPECT_FALSE(FindByName(page, "buildProgress").isVisible());
}

TEST_F(PreviewPageTest, ALongAddressReachesThePageWhole) {
    // Qt's own word wrap would break this after "/" and "-"; the box wraps only at blanks.
    const std::string address =
        "href=\"http://www.example.com/long-path/" + WordWiderThan(0.8).toStdString() + "\">";
    TagsEditorBox()->setPlainText(QString::fromStdString("Visit <a " + address + " now"));
    Build("buildPreviewButton");
    EXPECT_NE(GetFile(Preview("engine.js")).find(address), std::string::npos);
    // The rows break only at the two blanks, each row keeping its blank, so the address reaches
    // the script in one piece.
    EXPECT_EQ(page.TagLines().ToVector(), (Lines{"Visit <a ", address + " ", "now"}));
}

TEST_F(PreviewPageTest, AMissingStyleSheetGivesTheNoticeAndTheBuildGoesOn) {
    const struct {
        const char* what;
        int style_index;
    } cases[] = {{"a style sheet missing from Styles", 2}, {"entry 0 with no file ever chosen", 0}};
    // Deadhunt's sheet is removed once; the first case selects it by index 2, the second selects
    // entry 0 with no file chosen.
    std::filesystem::remove(program / "Styles/Deadhunt.css");
    for (const auto& failing : cases) {
        // Notices, browser calls and the old index page are cleared before each case so the checks
        // below see only this build.
        messages.notices.clear();
        browser.calls.clear();
        std::filesystem::remove(Preview("index.html"));
        StyleChooserBox()->setCurrentIndex(failing.style_index);
        Build("buildPreviewButton");
        EXPECT_EQ(messages.notices, Lines{"Can't load CSS file!"}) << failing.what;
        // The notice is shown with the arrow cursor, not a busy one.
        EXPECT_EQ(messages.notice_cursors.back(), Qt::ArrowCursor) << failing.what;
        EXPECT_TRUE(messages.errors.empty()) << failing.what;
        EXPECT_TRUE(std::filesystem::exists(Preview("index.html"))) << failing.what;
        // No sheet is written, yet the index page is written and shown once.
        EXPECT_FALSE(std::filesystem::exists(Preview("style.css"))) << failing.what;
        EXPECT_EQ(browser.calls.size(), 1u) << failing.what;
    }
}

TEST_F(PreviewPageTest, AFailedBuildShowsTheErrorAndStaysPut) {
    // Without the engine template the build fails with one error that starts with "Cannot open
    // file" and names engine.txt, and the view is not navigated; rfind from position 0 tests for a
    // prefix.
    std::filesystem::remove(program / "system/engine.txt");
    Build("buildPreviewButton");
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0].rfind("Cannot open file", 0), 0u) << messages.errors[0];
    EXPECT_NE(messages.errors[0].find("engine.txt"), std::string::npos) << messages.errors[0];
    EXPECT_TRUE(browser.calls.empty());
}

TEST_F(PreviewPageTest, SaveExportsIntoTheProjectFolder) {
    std::filesystem::create_directories(program / "site");
    // The first showing answers a file in site, the second is cancelled.
    export_dialog.answers = {program / "site/whatever.html", std::nullopt};
    Build("exportSearchButton");
    // The export goes into a "Tolvane Project" folder inside the folder of the chosen file; the
    // chosen file name itself is not where the page is written.
    const std::string project = program / "site/Tolvane Project/";
    EXPECT_TRUE(messages.errors.empty());
    // The dialog opened once, with the arrow cursor showing.
    EXPECT_EQ(export_dialog.cursors, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_TRUE(std::filesystem::exists(project + "engine.js"));
    EXPECT_EQ(browser.calls, Lines{"Navigate file://" + project + "index.html"});

    // The cancelled export shows the dialog but builds and navigates nothing, and leaves no
    // override cursor.
    ClickByName(page, "exportSearchButton");  // cancelled
    EXPECT_EQ(export_dialog.shown(), 2);
    EXPECT_EQ(browser.calls.size(), 1u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Linked pages left out of the full-text index are named in a notice: after a preview when they
// change, after every export.
TEST_F(PreviewPageTest, PagesLeftOutOfTheFullTextAreNamed) {
    const std::string site = program / "site/";
    std::filesystem::create_directories(site + "Tolvane Project");
    // The item links a page outside site, the folder that holds the link folder, so it cannot be
    // indexed by its text.
    PutFile(program / "outside.html", "<p>private</p>");
    items.SetItemLines(LineList{"file://" + program / "outside.html=Outside"});
    page.Builder().SetLinkFolder(site + "Tolvane Project/");
    // A count line naming the site folder without its trailing separator, then one line for each
    // skipped page.
    const std::string notice =
        "1 linked page is searched by its caption alone (the site folder is \"" +
        WithoutTrailingSeparators(site) + "\"):\nSkipped page \"" + program / "outside.html" +
        "\": it lies outside the site folder \"" + WithoutTrailingSeparators(site) + "\"";

    // Two previews with the same skipped page give one notice; the two exports below give one
    // each, three in all.
    Build("buildPreviewButton");
    Build("buildPreviewButton");
    EXPECT_EQ(messages.notices, Lines{notice}) << "the same pages are told once";
    // Both export showings answer a file in site so both exports run.
    export_dialog.answers = {site + "whatever.html", site + "whatever.html"};
    Build("exportSearchButton");
    Build("exportSearchButton");
    EXPECT_EQ(messages.notices, (Lines{notice, notice, notice}));
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
}

// Fixture whose builds block while reading a linked page, so a test can act while a build runs.
class RunningBuildTest : public PreviewPageTest {
  protected:
    void SetUp() override {
        PreviewPageTest::SetUp();
        const std::string site = program / "site/";
        std::filesystem::create_directories(site);
        PutFile(site + "a.html", "<p>a</p>");
        // The item's "../a.html" is taken from the link folder "site/Tolvane Project/" and so
        // names site/a.html, the file written just above.
        items.SetItemLines(LineList{"../a.html=Alpha"});
        page.Builder().SetLinkFolder(site + "Tolvane Project/");
        // The held readers stop each page read until the test releases them.
        page.Builder().SetPageTextReaders(held.Readers());
    }
    // Starts a preview and waits until it reads its page.
    void StartHeldPreview() {
        ClickByName(page, "buildPreviewButton");
        // Waits until the build is blocked in its page read, then processes events so the page
        // shows its building state before the test checks it.
        held.WaitUntilHeld();
        QCoreApplication::processEvents();
    }

    testing::HeldPages held;
};

// While a build reads the pages, the page answers: a field takes typing, the progress line shows
// what is done; the list edited meanwhile does not change the build, which uses the list as it was.
TEST_F(RunningBuildTest, ThePageAnswersWhileABuildRuns) {
    // The build is held in its page read, so everything up to the release happens while it runs.
    StartHeldPreview();
    EXPECT_TRUE(page.Building());
    EXPECT_TRUE(FindByName(page, "buildProgress").isVisible());
    EXPECT_EQ(FindByName<QLabel>(page, "buildProgressText").text(), "Building the search page");
    auto& title = FindByName<QLineEdit>(page, "titleField");
    title.setFocus();
    QTest::keyClicks(&title, "!");
    EXPECT_EQ(page.PageTitle(), "Site Search!");
    // The list changes mid-build; the finished script must still carry Alpha.
    items.SetItemLines(LineList{"../a.html=Changed"});

    // Releasing the read lets the build finish; its script then has Alpha and not Changed, and its
    // title lacks the typed "!".
    EXPECT_TRUE(DoAndWaitFor(&page, &PreviewPage::BuildFinished, [&] { held.Release(); }));
    EXPECT_FALSE(page.Building());
    EXPECT_FALSE(FindByName(page, "buildProgress").isVisible());
    const std::string script = GetFile(Preview("engine.js"));
    EXPECT_NE(script.find("Alpha"), std::string::npos);
    EXPECT_EQ(script.find("Changed"), std::string::npos);
    EXPECT_NE(GetFile(Preview("index.html")).find("<title>Site Search</title>"), std::string::npos)
        << "the settings as they were when the build started";
    EXPECT_EQ(browser.calls, Lines{"Navigate file://" + Preview("index.html")});
}

// Cancel (or Esc) stops a build: the files of the former build stay, the view stays, nothing is
// told.
TEST_F(RunningBuildTest, CancelLeavesTheFormerFiles) {
    // Each way is tried in turn from the same start: a former script on disk and no browser calls.
    for (const char* how : {"cancelBuildButton", "Esc"}) {
        SCOPED_TRACE(how);
        PutFile(Preview("engine.js"), "former script");
        browser.calls.clear();
        StartHeldPreview();
        EXPECT_TRUE(DoAndWaitFor(&page, &PreviewPage::BuildFinished, [&] {
            if (std::string(how) == "Esc") {
                QTest::keyClick(&FindByName(page, "titleField"), Qt::Key_Escape);
            } else {
                ClickByName(page, how);
            }
            // The held read is released after the cancel so the build can end and send
            // BuildFinished.
            held.Release();
        }));
        EXPECT_EQ(GetFile(Preview("engine.js")), "former script");
        EXPECT_TRUE(browser.calls.empty());
        EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
        EXPECT_TRUE(messages.notices.empty());
        // Holding again makes the next round's preview block as the first did.
        held.HoldAgain();
    }
}

// A build asked for while one runs replaces it: the running one is cancelled, and the new one,
// with the settings of its own moment, builds.
TEST_F(RunningBuildTest, ASecondBuildReplacesTheRunningOne) {
    // The first build is held; the title then changes and a second build is asked for while the
    // first still runs.
    StartHeldPreview();
    FindByName<QLineEdit>(page, "titleField").setText("Second");
    int finished = 0;
    QObject::connect(&page, &PreviewPage::BuildFinished, [&] { ++finished; });
    ClickByName(page, "buildPreviewButton");
    // Release lets the cancelled first build end; the loop waits for each BuildFinished until two
    // have come, giving up when sixty seconds pass with none.
    held.Release();
    QSignalSpy spy(&page, &PreviewPage::BuildFinished);
    while (finished < 2 && spy.wait(60'000)) {
    }
    EXPECT_EQ(finished, 2);
    // Only the second build's title is in the page, and only one navigation happened.
    EXPECT_NE(GetFile(Preview("index.html")).find("<title>Second</title>"), std::string::npos);
    EXPECT_EQ(browser.calls, Lines{"Navigate file://" + Preview("index.html")});
}

// Once a page is built, Home shows it and the desktop's browser opens it; building it again
// reloads it, which keeps the search typed into it.
TEST_F(PreviewPageTest, TheBuiltPageIsHomeOpensInTheBrowserAndReloadsOnARebuild) {
    // Before any build there is no page to open, so nothing goes to the desktop's browser.
    ClickByName(page, "openInBrowserButton");
    EXPECT_TRUE(links.opened.empty()) << "nothing built yet";
    // The first build navigates; the second refreshes the view. Home then navigates to the built
    // page rather than to the view's own home.
    Build("buildPreviewButton");
    const std::string built = "file://" + Preview("index.html");
    Build("buildPreviewButton");
    ClickByName(page, "homeButton");
    ClickByName(page, "openInBrowserButton");
    EXPECT_EQ(FindByName(page, "openInBrowserButton").toolTip(),
              "Open in your web browser (Ctrl+B)");
    EXPECT_EQ(browser.calls, (Lines{"Navigate " + built, "Refresh", "Navigate " + built}));
    // Open in browser hands the built file address to the links service once.
    EXPECT_EQ(links.opened, Lines{built});
}

TEST_F(PreviewPageTest, ReloadAndHomeDriveTheBrowserView) {
    // Before any build, Home goes to the view's own home; after a build it goes to the built page,
    // as the test above shows.
    ClickByName(page, "reloadButton");
    ClickByName(page, "homeButton");
    EXPECT_EQ(browser.calls, (Lines{"Refresh", "GoHome"}));
    // Alt+Left and Alt+Right work from any field, here the title field and the tags box, and go
    // Back and Forward.
    QTest::keyClick(&FindByName(page, "titleField"), Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(&FindByName(page, "tagsEditor"), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(browser.calls, (Lines{"Refresh", "GoHome", "Back", "Forward"}));

    // With failing set, the reload and home calls fail, and each failure becomes one error naming
    // the call.
    browser.failing = "";
    ClickByName(page, "reloadButton");
    ClickByName(page, "homeButton");
    EXPECT_EQ(messages.errors,
              (Lines{"The browser failed: Refresh", "The browser failed: GoHome"}));
}

}  // namespace
}  // namespace tolvane
