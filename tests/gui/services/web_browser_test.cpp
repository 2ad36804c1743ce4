/*
 * Tests WebBrowser, the embedded view: how it turns build addresses into URLs, going home,
 * navigating and refreshing, passing keyboard focus into a page, starting its engine only when
 * needed, and keeping new windows in the one view. Pages are written under the build folder so the
 * real engine loads them from disk. WaitForLoad waits for the engine to finish a load, and
 * RunScript reads back the page's state, such as its title.
 */
#include "gui/services/web_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <filesystem>

#include "core/files/error.h"
#include "tests/support/fault_env.h"
#include "tests/support/qt_waits.h"

namespace tolvane {
namespace {

using testing::RunScript;
using testing::WaitForLoad;

// Writes `folder`/index.html (the folder made when missing) with `title`; its address as the
// builds give it.
std::string PutPage(const std::string& folder, const std::string& title) {
    std::filesystem::create_directories(folder);
    testing::PutFile(folder + "index.html",
                     "<html><head><title>" + title + "</title></head><body>x</body></html>");
    return "file://" + folder + "index.html";
}

TEST(WebBrowserTest, FileAddressesKeepBlanksHashesPercentsAndQuestionMarksInThePath) {
    // Characters with a meaning in URLs stay part of the file path: no fragment after "#", no
    // query after "?", and "%20" stays three characters rather than becoming a blank.
    for (const std::string folder :
         {"/tmp/plain/", "/tmp/a b/", "/tmp/dir#x/", "/tmp/100%/", "/tmp/why?/", "/tmp/%20/"}) {
        const QUrl url = WebBrowser::AddressUrl("file://" + folder + "index.html");
        EXPECT_TRUE(url.isLocalFile()) << folder;
        EXPECT_EQ(url.toLocalFile().toStdString(), folder + "index.html");
        EXPECT_TRUE(url.fragment().isEmpty()) << folder;
        EXPECT_TRUE(url.query().isEmpty()) << folder;
    }
}

TEST(WebBrowserTest, OtherAddressesAreUrlsAndAnAddressWithoutSchemeIsRefused) {
    // Addresses with a scheme parse as ordinary URLs, keeping query and fragment; one with no
    // scheme, even an empty one, throws Error, and so does Navigate with it.
    EXPECT_EQ(WebBrowser::AddressUrl("about:blank"), QUrl("about:blank"));
    EXPECT_EQ(WebBrowser::AddressUrl("https://www.example.com/a?b#c"),
              QUrl("https://www.example.com/a?b#c"));
    EXPECT_THROW(WebBrowser::AddressUrl("index.html"), Error);
    EXPECT_THROW(WebBrowser::AddressUrl(""), Error);
    WebBrowser web;
    EXPECT_THROW(web.Navigate("no scheme"), Error);
}

TEST(WebBrowserTest, GoesHomeToABlankPageAndLoadsFilesFromFoldersWithAHash) {
    WebBrowser web;
    // The object name is the one the Preview page finds the view by.
    EXPECT_EQ(web.objectName(), "browserView");
    web.GoHome();
    ASSERT_TRUE(WaitForLoad(web.Engine()));
    EXPECT_EQ(web.Engine().url(), QUrl("about:blank"));

    // The folder name has a blank, a hash and a percent sign, which must all reach the file system
    // as written.
    web.Navigate(PutPage(std::string(TOLVANE_BINARY_DIR) + "/web test #1 100%/", "Shown"));
    ASSERT_TRUE(WaitForLoad(web.Engine()));
    EXPECT_EQ(RunScript(web.Engine(), "document.title").toString(), "Shown");

    // Refresh reloads the same page.
    web.Refresh();
    ASSERT_TRUE(WaitForLoad(web.Engine()));
    EXPECT_EQ(RunScript(web.Engine(), "document.title").toString(), "Shown");
}

// A folder name saved on a Windows-1252 system is not UTF-8: the address keeps its bytes, so the
// view opens the page in that folder and no other.
TEST(WebBrowserTest, LoadsAFileFromAFolderWhoseNameIsNotUtf8) {
    const std::string address =
        PutPage(std::string(TOLVANE_BINARY_DIR) + "/web test caf\xE9/", "Windows-1252");
    // The byte after "caf" stays a single percent-encoded byte rather than being read as text, so
    // the URL points to that folder.
    const QUrl url = WebBrowser::AddressUrl(address);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.toEncoded().endsWith("/web%20test%20caf%E9/index.html"))
        << url.toString().toStdString();

    WebBrowser web;
    web.Navigate(address);
    ASSERT_TRUE(WaitForLoad(web.Engine()));
    EXPECT_EQ(RunScript(web.Engine(), "document.title").toString(), "Windows-1252");
}

// The keyboard focus that enters the view goes on to the page's first field, the search field
// of a built page, where a screen reader user starts typing.
TEST(WebBrowserTest, TheFocusEnteringTheViewLandsOnThePagesTextField) {
    QWidget window;
    // The line edit comes before the view in tab order, so Tab from it moves focus into the view.
    auto* before = new QLineEdit(&window);
    auto* web = new WebBrowser(&window);
    web->setGeometry(0, 30, 300, 200);
    window.resize(300, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::string folder = std::string(TOLVANE_BINARY_DIR) + "/web focus test/";
    std::filesystem::create_directories(folder);
    testing::PutFile(folder + "index.html",
                     "<html><body><p>Search</p><input type=\"text\" class=\"text\">"
                     "<input type=\"button\" value=\"Go\"></body></html>");
    web->Navigate("file://" + folder + "index.html");
    ASSERT_TRUE(WaitForLoad(web->Engine()));

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    // qWaitFor polls the page until its focused element is the text input, the one with class
    // "text".
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return RunScript(web->Engine(), "document.activeElement.className").toString() == "text";
    }));
}

// The engine's start-up is most of a second: it waits until the view is shown or asked to load
// a page, and going home before then is done first when it starts.
TEST(WebBrowserTest, TheEngineStartsWhenTheViewIsShownOrAskedToLoad) {
    WebBrowser shown;
    // Going home on a view never shown neither starts the engine nor makes a QWebEngineView child;
    // showing it starts the engine, which then carries out the home request and loads about:blank.
    shown.GoHome();
    EXPECT_FALSE(shown.EngineStarted());
    EXPECT_EQ(shown.findChild<QWebEngineView*>(), nullptr);
    shown.resize(200, 100);
    shown.show();
    ASSERT_TRUE(shown.EngineStarted());
    ASSERT_TRUE(WaitForLoad(shown.Engine()));
    EXPECT_EQ(shown.Engine().url(), QUrl("about:blank"));

    const std::string address = PutPage(std::string(TOLVANE_BINARY_DIR) + "/web lazy/", "Loaded");
    WebBrowser hidden;
    hidden.GoHome();
    // A Navigate refused for its address leaves the engine stopped; only the valid Navigate starts
    // it.
    EXPECT_THROW(hidden.Navigate("no scheme"), Error);
    EXPECT_FALSE(hidden.EngineStarted());
    hidden.Navigate(address);
    ASSERT_TRUE(hidden.EngineStarted());
    ASSERT_TRUE(WaitForLoad(hidden.Engine()));
    EXPECT_EQ(RunScript(hidden.Engine(), "document.title").toString(), "Loaded");
}

TEST(WebBrowserTest, APageAskingForNewWindowsLoadsThemInTheViewAndOpensNoWindow) {
    const std::string folder = std::string(TOLVANE_BINARY_DIR) + "/web popups/";
    QDir().mkpath(QString::fromStdString(folder));
    const auto put = [&folder](const char* name, const char* html) {
        QFile file(QString::fromStdString(folder + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    };
    put("start.html",
        "<html><head><title>Start</title></head><body>"
        "<a id='out' target='_blank' href='linked.html'>x</a></body></html>");
    put("opened.html", "<html><head><title>Opened</title></head><body></body></html>");
    put("linked.html", "<html><head><title>Linked</title></head><body></body></html>");

    WebBrowser web;
    web.resize(400, 200);
    web.show();
    // Counts visible top-level windows that are, or hold, a web engine view; the count must stay
    // at one, the test's own view.
    const auto views_shown = [] {
        int shown = 0;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            const bool holds_view = qobject_cast<const QWebEngineView*>(w) != nullptr ||
                                    w->findChild<const QWebEngineView*>() != nullptr;
            shown += w->isVisible() && holds_view;
        }
        return shown;
    };
    const struct {
        const char* script;
        const char* title;
    } cases[] = {
        {"window.open('opened.html'); true", "Opened"},
        {"document.getElementById('out').click(); true", "Linked"},
    };
    for (const auto& c : cases) {
        // Each case starts again from start.html, so the title read afterwards comes from the page
        // the case opened.
        web.Navigate("file://" + folder + "start.html");
        ASSERT_TRUE(WaitForLoad(web.Engine()));
        RunScript(web.Engine(), QString::fromLatin1(c.script));
        EXPECT_TRUE(WaitForLoad(web.Engine())) << c.script;
        EXPECT_EQ(RunScript(web.Engine(), "document.title").toString(), c.title);
        EXPECT_EQ(views_shown(), 1);
    }
}

}  // namespace
}  // namespace tolvane
