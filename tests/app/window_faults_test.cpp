// The whole window under faults: a build that fails shows exactly its error box text, restores
// the cursor and leaves every page working; a build of a million items runs under the wait
// cursor to the end.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "app/main_window.h"
#include "core/services/messages.h"
#include "gui/pages/preview_page.h"
#include "tests/app/window_fakes.h"
#include "tests/support/fault_env.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_widgets.h"

namespace tolvane {
namespace {

using testing::ClickByName;
using testing::FakeBrowser;
using testing::FakeChooser;
using testing::FakeMessages;
using testing::FindByName;
using testing::GetFile;
using testing::PutFile;
using testing::ScopedEnvironment;
using testing::TempFolder;

// The browser view, noting whether the wait cursor was up when a build asked it to show a page.
class CursorWatchingBrowser : public FakeBrowser {
  public:
    // The cursor state is recorded before passing on, so `calls` and `waited` grow together with
    // each navigation.
    void Navigate(const std::string& address) override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waited.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        FakeBrowser::Navigate(address);
    }
    std::vector<bool> waited;
};

// The fixture builds a window over a temporary program folder with one style, and keeps handles to
// the fakes the window owns.
class WindowFaultsTest : public ::testing::Test {
  protected:
    WindowFaultsTest() {
        // The program folder must exist before SetProgramFolder points the builder at it.
        MakeProgramFolder();
        auto browser = std::make_unique<CursorWatchingBrowser>();
        // The raw pointer is kept before the browser is moved into the services.
        browser_ = browser.get();
        testing::FakeServices fakes = testing::MakeFakeServices(std::move(browser));
        messages_ = fakes.messages;
        open_list_ = fakes.open_list;
        save_list_ = fakes.save_list;
        export_search_ = fakes.export_search;
        window_ = std::make_unique<MainWindow>(std::move(fakes.services));
        window_->Preview().Builder().SetProgramFolder(program_.path());
        // Calls made while the window was built are dropped, so each test counts only what it
        // causes.
        browser_->calls.clear();
    }

    void MakeProgramFolder() {
        testing::MakeProgramFolder(program_.path(),
                                   {.styles = {{"Deadhunt", "body { color: black; }\r\n"}}});
    }

    std::string PreviewAddress() const {
        // The address is built by plain concatenation, so the folder's path is expected to end
        // with a separator.
        return "Navigate file://" + program_.path() + "temp/index.html";
    }

    // Clicks a button that starts a build, and waits until it ended.
    void ClickToBuild(const char* button) {
        ClickByName(*window_, button);
        // Because this ASSERT sits in a helper, a failure returns only from the helper. The
        // calling test goes on unless it is checked with HasFatalFailure.
        ASSERT_TRUE(testing::WaitForBuilds(window_->Preview())) << button;
    }

    // The window works on: a build succeeds and the Database page adds an item.
    void ExpectUsable() {
        // Counting from the current size lets ExpectUsable run after calls a test has already
        // recorded.
        const std::size_t calls = browser_->calls.size();
        ClickToBuild("previewButton");
        ClickToBuild("buildPreviewButton");
        // Each build shows its page: navigated to, or reloaded when the view shows it already.
        ASSERT_EQ(browser_->calls.size(), calls + 2);
        for (std::size_t i = calls; i < browser_->calls.size(); ++i) {
            EXPECT_TRUE(browser_->calls[i] == PreviewAddress() || browser_->calls[i] == "Refresh")
                << browser_->calls[i];
        }
        ClickByName(*window_, "databaseButton");
        const int items = window_->Items().ItemCount();
        FindByName<QLineEdit>(*window_, "linkField").setText("after.html");
        FindByName<QLineEdit>(*window_, "captionField").setText("After the fault");
        ClickByName(*window_, "addItemButton");
        EXPECT_EQ(window_->Items().ItemCount(), items + 1);
        // No override cursor may be left behind once the builds and the add have ended.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    TempFolder program_;
    // The user's cache folder, where the preview goes when temp/ will not do.
    ScopedEnvironment cache_home_{"XDG_CACHE_HOME", program_ / "cache"};
    CursorWatchingBrowser* browser_ = nullptr;  // owned by the window
    FakeMessages* messages_ = nullptr;
    FakeChooser* open_list_ = nullptr;
    FakeChooser* save_list_ = nullptr;
    FakeChooser* export_search_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};

// Each case breaks the program folder, checks that both build buttons fail with the same box text,
// then mends it and checks the window still works.
TEST_F(WindowFaultsTest, AFailedBuildShowsItsErrorAndLeavesTheWindowUsable) {
    const std::string program = program_.path();
    const struct {
        const char* fault;
        std::function<void()> make;
        std::function<void()> mend;
        std::string box_text;
    } cases[] = {
        {"heading template missing",
         [&] { std::filesystem::remove(program + "system/heading.txt"); },
         [&] { PutFile(program + "system/heading.txt", testing::kSmallHeading); },
         "Cannot open file \"" + program + "system/heading.txt\". No such file or directory."},
        {"preview folder missing and the cache folder a file",
         [&] {
             // The preview folder is removed and a file takes the cache folder's place, so neither
             // place can take the preview.
             std::filesystem::remove_all(program + "temp");
             PutFile(program + "cache", "in the way");
         },
         [&] {
             std::filesystem::remove(program + "cache");
             std::filesystem::create_directories(program + "temp");
         },
         "I/O error 183."},
        {"index.html is a folder",
         [&] {
             std::filesystem::remove(program + "temp/index.html");
             std::filesystem::create_directories(program + "temp/index.html");
         },
         [&] { std::filesystem::remove_all(program + "temp/index.html"); },
         "Cannot create file \"" + program + "temp/index.html\". Is a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        c.make();
        // Errors and calls left from the previous case are cleared so each case counts only its
        // own.
        messages_->errors.clear();
        browser_->calls.clear();
        for (const char* button : {"previewButton", "buildPreviewButton"}) {
            ClickToBuild(button);
        }
        // Two errors are expected, one from each of the two buttons clicked above.
        ASSERT_EQ(messages_->errors.size(), 2u);
        for (const std::string& error : messages_->errors) {
            EXPECT_EQ(ErrorBoxText(error), c.box_text);
        }
        // A failed build navigates nowhere, so the view keeps whatever page it showed before.
        EXPECT_TRUE(browser_->calls.empty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // After mending, the same window must build and add items with no new error.
        c.mend();
        messages_->errors.clear();
        ExpectUsable();
        EXPECT_TRUE(messages_->errors.empty());
    }
}

TEST_F(WindowFaultsTest, AFailedExportShowsItsErrorAndWritesNothing) {
    const std::string program = program_.path();
    // A file already holds this name in the program folder, and the failed exports must leave it
    // untouched.
    PutFile(program + "Tolvane Project", "a file in the way");
    const struct {
        std::string chosen;
        std::string box_text;
    } cases[] = {
        {program + "index.html", "I/O error 183."},
        {program + "no such folder/index.html", "Invalid filename."},
    };
    // A build is made first so the export has a built search to save.
    ClickToBuild("previewButton");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The chooser answers the next export with this path.
        export_search_->answers = {c.chosen};
        messages_->errors.clear();
        browser_->calls.clear();
        ClickToBuild("exportSearchButton");
        ASSERT_EQ(messages_->errors.size(), 1u);
        EXPECT_EQ(ErrorBoxText(messages_->errors[0]), c.box_text);
        EXPECT_TRUE(browser_->calls.empty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(GetFile(program + "Tolvane Project"), "a file in the way");
    // The failed export must create none of the folders in the chosen path.
    EXPECT_FALSE(std::filesystem::exists(program + "no such folder"));
    messages_->errors.clear();
    ExpectUsable();
    EXPECT_TRUE(messages_->errors.empty());
}

TEST_F(WindowFaultsTest, AFailedOpenOrSaveShowsItsErrorAndKeepsTheList) {
    const std::string program = program_.path();
    // The list is filled before the faults, so it can be checked afterwards for being unchanged.
    window_->Items().SetItemLines(LineList{"a.html=First", "b.html=Second"});
    PutFile(program + "brief.til", "brief=1\r\n");
    open_list_->answers = {program + "brief.til"};
    // The chooser still answers with the path, so the read is what fails.
    std::filesystem::remove(program + "brief.til");  // gone between the dialog and the read
    // The folder in this path does not exist, so creating the file fails. The box shows the name
    // with ".til" added.
    save_list_->answers = {program + "no folder/list"};

    ClickByName(*window_, "openListButton");
    ClickByName(*window_, "saveListButton");
    ASSERT_EQ(messages_->errors.size(), 2u);
    EXPECT_EQ(ErrorBoxText(messages_->errors[0]),
              "Cannot open file \"" + program + "brief.til\". No such file or directory.");
    EXPECT_EQ(ErrorBoxText(messages_->errors[1]), "Cannot create file \"" + program +
                                                      "no folder/list.til\". No such file or "
                                                      "directory.");
    // Neither failure may change the two items already in the list.
    EXPECT_EQ(window_->Items().ItemLines().ToVector(),
              (std::vector<std::string>{"a.html=First", "b.html=Second"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    messages_->errors.clear();
    ExpectUsable();
    EXPECT_TRUE(messages_->errors.empty());
}

TEST_F(WindowFaultsTest, AFullDiskShowsStreamWriteErrorAndKeepsTheFormerPage) {
    if (!testing::IsRoot()) {
        GTEST_SKIP() << "mounting a small disk needs root";
    }
    // The disk holds 256 KiB, and the caption below is 512 KiB, so writing the build cannot fit.
    testing::SmallDisk disk(256 * 1024);
    ASSERT_TRUE(disk.mounted());
    // The preview folder lies on the small disk.
    std::filesystem::remove_all(program_ / "temp");
    std::filesystem::create_directory_symlink(disk.path(), program_ / "temp");
    PutFile(disk.path() + "engine.js", "former script");
    window_->Items().AppendItem("big.html", std::string(512 * 1024, 'x'));

    ClickToBuild("previewButton");
    ASSERT_EQ(messages_->errors.size(), 1u);
    EXPECT_EQ(ErrorBoxText(messages_->errors[0]), "Stream write error.");
    // The failed write must not replace a file the earlier content still holds.
    EXPECT_EQ(GetFile(disk.path() + "engine.js"), "former script");
    EXPECT_TRUE(browser_->calls.empty());

    // The list goes back to its initial line so the builds in ExpectUsable fit on the small disk.
    window_->Items().SetItemLines(LineList{ItemList::kInitialLine});
    messages_->errors.clear();
    ExpectUsable();
    EXPECT_TRUE(messages_->errors.empty());
}

// A million items open under the wait cursor, and build beside the window, which is not held.
TEST_F(WindowFaultsTest, AMillionItemsOpenAndBuild) {
    std::string million;
    // Each line has the form "pageN.html=Caption N" with CRLF, numbered from 1 to 1,000,000.
    for (int i = 1; i <= 1'000'000; ++i) {
        million += "page" + std::to_string(i) + ".html=Caption " + std::to_string(i) + "\r\n";
    }
    PutFile(program_ / "million.til", million);
    open_list_->answers = {program_ / "million.til"};

    ClickByName(*window_, "openListButton");
    ASSERT_EQ(window_->Items().ItemCount(), 1'000'000);
    // The grid has one row more than the list has items.
    EXPECT_EQ(window_->Items().RowCount(), 1'000'001);
    ClickToBuild("previewButton");

    EXPECT_TRUE(messages_->errors.empty()) << messages_->errors.front();
    // The build made one navigation, and the wait cursor was already down by the time it came.
    EXPECT_EQ(browser_->waited, std::vector<bool>{false});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const std::string script = GetFile(program_ / "temp/engine.js");
    // Keyword [0] holds the item count and Keyword [1000000] the last caption, so the whole list
    // reached the script.
    EXPECT_NE(script.find("Keyword [0] = 1000000\r\n"), std::string::npos);
    EXPECT_NE(script.find("Keyword [1000000] = \"Caption 1000000\"\r\n"), std::string::npos);
    // The chosen style is copied unchanged into the preview folder.
    EXPECT_EQ(GetFile(program_ / "temp/style.css"), "body { color: black; }\r\n");
}

// A 100 MB line goes through every step of the window whole: the fields show all of it,
// "Save list" writes it back byte for byte, and the build writes it into engine.js.
TEST_F(WindowFaultsTest, AHundredMegabyteLineOpensShowsSavesAndBuilds) {
    // 100 << 20 is 104,857,600 bytes.
    const std::string caption(100 << 20, 'x');
    const std::string file = "big.html=" + caption + "\r\n";
    PutFile(program_ / "big.til", file);
    // The grid cursor below the new list's end makes the grid select the new item, so the
    // fields show it.
    window_->Items().SetItemLines(LineList{"a=1", "b=2"});
    // Row 2 lies past the end of the two-item list, and the existing comment above relies on that.
    window_->Items().MoveRequest(Column::kCaption, 2);
    open_list_->answers = {program_ / "big.til"};
    save_list_->answers = {program_ / "again.til"};

    ClickByName(*window_, "openListButton");
    EXPECT_EQ(FindByName<QLineEdit>(*window_, "captionField").text().size(),
              static_cast<qsizetype>(caption.size()));
    EXPECT_EQ(FindByName<QLineEdit>(*window_, "linkField").text(), "big.html");
    ClickByName(*window_, "saveListButton");
    // EXPECT_TRUE with == keeps gtest from printing both 100 MB strings when they differ.
    EXPECT_TRUE(GetFile(program_ / "again.til") == file);
    ClickToBuild("previewButton");
    EXPECT_TRUE(messages_->errors.empty()) << messages_->errors.front();
    // The search looks for the whole caption, quoted and ending in CRLF, as item 1 of the script.
    EXPECT_NE(GetFile(program_ / "temp/engine.js").find("Keyword [1] = \"" + caption + "\"\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tolvane
