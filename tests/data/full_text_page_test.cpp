// The full-text search page of a scanned site, built as `tolvane-build --scan SITE -o
// "SITE/Tolvane Project"` builds it and opened both from disk and from a web server on
// 127.0.0.1: results found by the pages' text, with excerpts, marks and section links, and the
// address that follows the search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/files/text_file.h"
#include "core/searchpage/search_build.h"
#include "core/site/site_items.h"
#include "core/site/site_scan.h"
#include "tests/data/driver/loopback_server.h"
#include "tests/data/driver/page_driver.h"
#include "tests/support/site_fixture.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tolvane::page {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One result as the page shows it.
struct Result {
    QString link;
    QString caption;
    std::optional<QString> excerpt;  // nothing without p.tv-excerpt
    QStringList marked;              // the marks of the excerpt, in order
    QStringList section_links;       // the href of each link of ul.tv-sections
    QStringList section_headings;    // and its text
};

struct Shown {
    QString status;
    std::vector<Result> results;
};

const QString kSnapshot = R"js(JSON.stringify((function () {
  var region = document.getElementById("tolvane-results");
  var texts = function (nodes) {
    return Array.prototype.map.call(nodes, function (n) { return n.textContent; });
  };
  var items = region.querySelectorAll("ol.tv-list > li");
  return {
    status: region.querySelector(".tv-status").textContent,
    results: Array.prototype.map.call(items, function (li) {
      var excerpt = li.querySelector("p.tv-excerpt"), sections = li.querySelectorAll("ul.tv-sections a");
      return {
        link: li.querySelector("a.tv-link").getAttribute("href"),
        caption: li.querySelector("a.tv-link").textContent,
        excerpt: excerpt ? excerpt.textContent : null,
        marked: excerpt ? texts(excerpt.querySelectorAll("mark")) : [],
        sectionLinks: Array.prototype.map.call(sections, function (a) { return a.getAttribute("href"); }),
        sectionHeadings: texts(sections)
      };
    })
  };
})()))js";

QStringList Links(const Shown& shown) {
    QStringList links;
    for (const Result& result : shown.results)
        links << result.link;
    return links;
}

const QString kRegion = "document.getElementById('tolvane-results')";

enum class Opening { kFromDisk, kFromServer };

std::string OpeningName(const ::testing::TestParamInfo<Opening>& info) {
    return info.param == Opening::kFromDisk ? "FromDisk" : "FromServer";
}

class FullTextPageTest : public ::testing::TestWithParam<Opening> {
  protected:
    static void SetUpTestSuite() { view_ = new PageView(QSize(1024, 768)); }
    static void TearDownTestSuite() {
        delete view_;
        view_ = nullptr;
    }

    // The folder the command line writes into for the fixture site, with a separator.
    std::string Project() const {
        return fixture_.Site() + "/" + std::string(kExportFolderName) + "/";
    }

    // The fixture site's pages, scanned with the default link prefix.
    ItemList ScannedItems() const {
        SiteScanner scanner{std::string(kDefaultLinkPrefix)};
        scanner.ScanFolder(fixture_.Site());
        ItemList list;
        list.SetItemLines({});
        AddPagesToList(list, scanner.Pages());
        return list;
    }

    // Builds the page for `items` into Project() and returns its address as this test opens
    // it: the file, or the same file from a server whose root is the site.
    QUrl BuildProject(const ItemList& items) {
        const QUrl file = site_.BuildInto(items, Project());
        if (GetParam() == Opening::kFromDisk)
            return file;
        if (!server_)
            server_.emplace(fixture_.Site());
        return server_->Address(
            QString::fromStdString(std::string(kExportFolderName) + "/index.html"));
    }

    QUrl BuildSite() { return BuildProject(ScannedItems()); }

    // Opens `url` and waits until the page's work ahead is done.
    void Open(const QUrl& url) {
        ASSERT_TRUE(view_->Load(url)) << url.toString().toStdString();
        ASSERT_TRUE(view_->WaitFor(kRegion + " && " + kRegion + ".dataset.ready == 'true'"));
    }

    // Waits until the results of `query` are on show with their excerpts.
    bool WaitUntilShown(const QString& query) {
        return view_->WaitFor(kRegion + ".getAttribute('data-shown') === " + JsString(query));
    }

    Shown Read() {
        const QJsonObject o = QJsonDocument::fromJson(view_->Text(kSnapshot).toUtf8()).object();
        Shown shown{o["status"].toString(), {}};
        for (const QJsonValue& value : o["results"].toArray()) {
            const QJsonObject r = value.toObject();
            std::optional<QString> excerpt;
            if (r["excerpt"].isString())
                excerpt = r["excerpt"].toString();
            shown.results.push_back({r["link"].toString(), r["caption"].toString(), excerpt,
                                     JsonStrings(r["marked"]), JsonStrings(r["sectionLinks"]),
                                     JsonStrings(r["sectionHeadings"])});
        }
        return shown;
    }

    // Searches as the page's button does and reads the results once they are on show.
    Shown Search(const QString& query) {
        view_->Run(kRegion + ".removeAttribute('data-shown'); document.forms.form1.sub.value = " +
                   JsString(query) + "; dolt();");
        EXPECT_TRUE(WaitUntilShown(query)) << query.toStdString();
        return Read();
    }

    void FocusField() {
        view_->View().activateWindow();
        view_->View().setFocus();
        view_->Run("document.forms.form1.sub.focus()");
    }

    testing::FixtureSite fixture_;
    PageSite site_;
    std::optional<LoopbackServer> server_;
    static PageView* view_;
};

PageView* FullTextPageTest::view_ = nullptr;

// Words that only the pages' text holds, never a caption: the page is found, and its excerpt
// holds the words marked (the last word as typed marked as far as it was typed).
TEST_P(FullTextPageTest, FindsAPageByItsTextWithTheWordsMarkedInItsExcerpt) {
    WriteText(fixture_.Site() + "/world.html",
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>World</title></head>"
              "<body><p>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 & "
              "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1: "
              "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE3\x81\xAE\xE8\xA6\xB3\xE5\x85\x89"
              "</p></body></html>");
    Open(BuildSite());
    const struct {
        const char* query;
        const char* link;
        const char* caption;
        QStringList marked;
        const char* excerpt_holds;
    } cases[] = {
        {"five people",
         "../team.html",
         "About us \xE2\x80\x94 Our team",
         {"Five", "people"},
         "Five people."},
        {"peop", "../team.html", "About us \xE2\x80\x94 Our team", {"peop"}, "Five people."},
        {"anchored section",
         "../guide.html",
         "Writing guide",
         {"anchored", "section"},
         "Text of the anchored section."},
        // A windows-1252 page, its text shown as the characters it has there.
        {"lait",
         "../legacy.html",
         "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D & more",
         {"lait"},
         "Caf\xC3\xA9 au lait, \xE2\x80\x9Cquoted\xE2\x80\x9D \xC3\xA9"},
        // Words of other scripts, in the index and the excerpts.
        {"\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         "../world.html",
         "World",
         {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
         "\xD0\x9C\xD0\xBE"},
        {"\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB1\xCE\xB4\xCE\xB1",
         "../world.html",
         "World",
         {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"},
         "\xCE\x95\xCE\xBB"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC",
         "../world.html",
         "World",
         {"\xE6\x9D\xB1\xE4\xBA\xAC"},
         "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD"},
        // "Short <b>sent</b>ences.": markup inside a word leaves it one word.
        {"Sentences", "../guide.html", "Writing guide", {"sentences"}, "Short sentences."},
    };
    for (const auto& c : cases) {
        const Shown shown = Search(QString::fromUtf8(c.query));
        ASSERT_EQ(shown.results.size(), 1u) << c.query;
        const Result& found = shown.results[0];
        EXPECT_EQ(found.link, c.link) << c.query;
        EXPECT_EQ(found.caption, QString::fromUtf8(c.caption)) << c.query;
        ASSERT_TRUE(found.excerpt) << c.query;
        EXPECT_THAT(found.excerpt->toStdString(), HasSubstr(c.excerpt_holds)) << c.query;
        EXPECT_EQ(found.marked, c.marked) << c.query;
        EXPECT_EQ(shown.status.toStdString(),
                  std::string("1 result for \xE2\x80\x9C") + c.query + "\xE2\x80\x9D");
    }
    EXPECT_THAT(Links(Search("footer")), IsEmpty()) << "the page's footer is no text of it";
    EXPECT_EQ(view_->Text("document.documentElement.lang.toLowerCase()"), "en-gb")
        << "the language of the pages that declare one";
}

// Words of several sections of one page: up to three links to those that have a heading and
// an id, the best first, "page#id" with the heading's text; a word of one section alone gives
// none.
TEST_P(FullTextPageTest, LinksTheSectionsOfAPageThatHoldTheWords) {
    Open(BuildSite());
    const Shown shown = Search("idea plain anchored last");
    ASSERT_EQ(Links(shown), QStringList{"../guide.html"});
    const Result& guide = shown.results[0];
    // "Anchored" holds its word in its heading as well as its text.
    EXPECT_THAT(
        guide.section_links,
        ElementsAre("../guide.html#anchor-id", "../guide.html#word-choice", "../guide.html#style"));
    EXPECT_THAT(guide.section_headings, ElementsAre("Anchored", "Word choice", "Style"));
    for (const QString& heading : guide.section_headings)
        EXPECT_THAT(heading.toStdString(), Not(HasSubstr("\xC2\xB6")));

    const Shown one = Search("idea");
    ASSERT_EQ(Links(one), QStringList{"../guide.html"});
    EXPECT_THAT(one.results[0].section_links, IsEmpty());

    // A section link opens the page at that section.
    Search("idea plain anchored last");
    view_->Run("document.querySelector('ul.tv-sections a[href$=\"#word-choice\"]').click()");
    EXPECT_TRUE(
        view_->WaitFor("location.pathname.endsWith('/guide.html') && "
                       "location.hash == '#word-choice' && "
                       "!!document.getElementById('word-choice')"))
        << view_->Text("location.href").toStdString();
}

// A section link leads to its section (the :target), whatever its id holds.
TEST_P(FullTextPageTest, ASectionLinkOpensItsSectionWhateverItsIdHolds) {
    const QStringList ids{
        "gr\xC3\xB6\xC3\x9F"
        "e 1",
        "50%-off", "q?a=b#c"};
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Lamps</title>"
        "</head><body>";
    for (const QString& id : ids) {
        page += "<h2 id=\"" + id.toStdString() + "\">Part " + id.toStdString() +
                "</h2><p>A lantern.</p>";
    }
    WriteText(fixture_.Site() + "/ids.html", page + "</body></html>");
    QUrl url = BuildSite();
    url.setQuery("q=lantern");
    for (const QString& id : ids) {
        Open(url);
        ASSERT_TRUE(WaitUntilShown("lantern"));
        const Shown shown = Read();
        ASSERT_EQ(Links(shown), QStringList{"../ids.html"});
        const Result& lamps = shown.results[0];
        const qsizetype k = lamps.section_headings.indexOf("Part " + id);
        ASSERT_GE(k, 0) << id.toStdString();
        view_->Run(QString("document.querySelectorAll('ul.tv-sections a')[%1].click()").arg(k));
        EXPECT_TRUE(
            view_->WaitFor("location.pathname.endsWith('/ids.html') && "
                           "(document.querySelector(':target') || {}).id === " +
                           JsString(id)))
            << id.toStdString() << ": " << view_->Text("location.href").toStdString();
    }
}

// The window's preview lies apart from the site, yet a result and a section link clicked in it
// open the site's page, as the export's links would.
TEST_P(FullTextPageTest, APreviewsResultsOpenTheSitesPages) {
    if (GetParam() == Opening::kFromServer) {
        GTEST_SKIP() << "the preview is opened from disk";
    }
    WriteText(fixture_.Site() + "/lamps.html",
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Lamps</title></head>"
              "<body><h2 id=\"oil\">Oil</h2><p>A lantern.</p></body></html>");
    QUrl url = site_.Preview(ScannedItems(), Project());
    url.setQuery("q=lantern");
    Open(url);
    ASSERT_TRUE(WaitUntilShown("lantern"));
    // The user's own key on the result's link (a page's script may not open another folder's
    // file; a person may).
    view_->View().activateWindow();
    view_->View().setFocus();
    view_->Run("document.querySelector('a.tv-link').focus()");
    QSignalSpy loaded(&view_->View(), &QWebEngineView::loadFinished);
    QTest::keyClick(view_->InputTarget(), Qt::Key_Return);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(view_->View().url().toLocalFile().toStdString(), fixture_.Site() + "/lamps.html");
}

// "Show more" adds the next results with their excerpts, ten at a time, and moves the focus to
// the first of them.
TEST_P(FullTextPageTest, ShowMoreAddsTheNextResultsWithTheirExcerpts) {
    for (int n = 10; n < 35; ++n) {
        WriteText(fixture_.Site() + "/lamp" + std::to_string(n) + ".html",
                  "<html><head><title>Lamp " + std::to_string(n) +
                      "</title></head><body><p>A brass lantern.</p></body></html>");
    }
    Open(BuildSite());
    Shown shown = Search("lantern");
    EXPECT_EQ(shown.status.toStdString(), "25 results for \xE2\x80\x9Clantern\xE2\x80\x9D");
    EXPECT_EQ(shown.results.size(), 10u);
    for (const std::size_t expected : {20u, 25u}) {
        view_->Run(kRegion +
                   ".removeAttribute('data-shown');"
                   "var more = document.querySelector('.tv-more'); more.focus(); "
                   "more.click()");
        ASSERT_TRUE(WaitUntilShown("lantern"));
        const std::size_t before = shown.results.size();
        shown = Read();
        ASSERT_EQ(shown.results.size(), expected);
        for (const Result& result : shown.results) {
            ASSERT_TRUE(result.excerpt) << result.link.toStdString();
            EXPECT_THAT(result.marked, ElementsAre("lantern")) << result.link.toStdString();
        }
        EXPECT_EQ(view_->Text("document.activeElement.getAttribute('href')"),
                  shown.results[before].link);
    }
    EXPECT_EQ(view_->Text("String(document.querySelector('.tv-more').hidden)"), "true");
}

// Typed keys search as the visitor types; once typing pauses the address holds ?q=, and
// opening that address (a reload, a shared link) shows the same results.
TEST_P(FullTextPageTest, TheAddressFollowsTheSearchAndOpensTheSameResults) {
    Open(BuildSite());
    const QString query = "five people";
    FocusField();
    QTest::keyClicks(view_->InputTarget(), query);
    ASSERT_TRUE(
        view_->WaitFor("new URLSearchParams(location.search).get('q') == " + JsString(query)))
        << view_->Text("location.href").toStdString();
    ASSERT_TRUE(WaitUntilShown(query));
    const Shown typed = Read();
    ASSERT_EQ(Links(typed), QStringList{"../team.html"});
    EXPECT_THAT(view_->Text("location.search").toStdString(), HasSubstr("q=five+people"));

    Open(QUrl(view_->Text("location.href")));
    EXPECT_EQ(view_->Text("document.forms.form1.sub.value"), query);
    ASSERT_TRUE(WaitUntilShown(query));
    const Shown reloaded = Read();
    EXPECT_EQ(reloaded.status, typed.status);
    ASSERT_EQ(Links(reloaded), Links(typed));
    EXPECT_EQ(reloaded.results[0].excerpt, typed.results[0].excerpt);
    EXPECT_EQ(reloaded.results[0].marked, typed.results[0].marked);

    // Clearing the field takes the query out of the address.
    FocusField();
    QTest::keyClick(view_->InputTarget(), Qt::Key_Escape);
    EXPECT_TRUE(view_->WaitFor("location.search.indexOf('q=') < 0"))
        << view_->Text("location.href").toStdString();
}

// A list whose links name no local page, built over the site's full-text build: the three
// files of a caption-only build alone, and the page searches the captions as before.
TEST_P(FullTextPageTest, AListWithoutLocalPagesSearchesItsCaptions) {
    BuildSite();
    const LineList lines{"https://example.com/team.html=Remote team", "/about.html=About us"};
    ItemList items;
    items.SetItemLines(lines);
    Open(BuildProject(items));
    EXPECT_FALSE(std::filesystem::exists(Project() + "tolvane-index"));
    site_.Build(lines);
    for (const char* name : {"engine.js", "index.html", "style.css"}) {
        EXPECT_EQ(std::string(ReadFileBytes(Project() + name).View()), site_.PageFile(name))
            << name;
    }
    // The caption engine answers at once, and sets no data-shown.
    EXPECT_EQ(view_->Text("typeof window.tolvaneIndexPart"), "undefined");
    const auto search = [this](const QString& query) {
        view_->Run("document.forms.form1.sub.value = " + JsString(query) + "; dolt();");
        return Read();
    };
    const Shown shown = search("team");
    ASSERT_THAT(Links(shown), ElementsAre("https://example.com/team.html"));
    EXPECT_FALSE(shown.results[0].excerpt);
    EXPECT_THAT(Links(search("five people")), IsEmpty());
}

// Removes the pieces whose names start with `prefix` from `index`, or the whole folder for "".
void RemoveFromIndex(const std::filesystem::path& index, const std::string& prefix) {
    namespace fs = std::filesystem;
    if (prefix.empty()) {
        fs::remove_all(index);
        return;
    }
    for (const fs::directory_entry& folder : fs::directory_iterator(index)) {
        if (!folder.is_directory())
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            if (file.path().filename().string().rfind(prefix, 0) == 0)
                fs::remove(file.path());
        }
    }
}

// Parts of the index gone after the build (a page removed and its text piece with it, or the
// whole folder): results show without what is missing, never a broken page.
TEST_P(FullTextPageTest, MissingIndexFilesLeaveResultsWithoutWhatTheyHeld) {
    const struct {
        const char* removed;
        const char* prefix;  // of the files removed from the pieces' folder; "" for the index
        const char* query;
        QStringList links;
    } cases[] = {
        {"the text pieces", "t", "five people", {"../team.html"}},
        {"the word pieces", "w", "our team", {"../team.html"}},
        {"the word pieces", "w", "five people", {}},
        {"the whole index", "", "our team", {"../team.html"}},
    };
    for (const auto& c : cases) {
        const QUrl url = BuildSite();
        RemoveFromIndex(Project() + "tolvane-index", c.prefix);
        Open(url);
        const Shown shown = Search(QString::fromUtf8(c.query));
        EXPECT_EQ(Links(shown), c.links) << c.removed << ", " << c.query;
        for (const Result& result : shown.results) {
            EXPECT_FALSE(result.excerpt) << c.removed << ", " << c.query;
            EXPECT_FALSE(result.caption.isEmpty()) << c.removed << ", " << c.query;
        }
        EXPECT_FALSE(shown.status.isEmpty()) << c.removed << ", " << c.query;
    }
}

INSTANTIATE_TEST_SUITE_P(Openings, FullTextPageTest,
                         ::testing::Values(Opening::kFromDisk, Opening::kFromServer), OpeningName);

}  // namespace
}  // namespace tolvane::page
