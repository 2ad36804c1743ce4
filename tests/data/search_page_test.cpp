// The generated search page in the browser engine the program embeds: built by the program's
// own build, driven like a visitor would (field, Enter, the button, ?q= addresses), and read
// back from the DOM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/files/paths.h"
#include "core/files/text_file.h"
#include "core/searchpage/script_assembly.h"
#include "core/site/site_items.h"
#include "core/site/site_scan.h"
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

// What the results region shows, read from the DOM.
struct Shown {
    QString status;
    QStringList links;     // href attributes, in order
    QStringList captions;  // visible text of each link
    QStringList marked;    // text of every mark, in order
    bool more = false;     // "Show more" visible
};

// Runs in the page and returns one JSON string, so a single call reads the whole results region.
// Before the region exists every list comes back empty, status is "" and more is false, so Read
// never fails on a page with no search yet.
const QString kSnapshot = R"js(JSON.stringify((function () {
  var region = document.getElementById("tolvane-results");
  var links = region ? region.querySelectorAll("a.tv-link") : [];
  var more = region && region.querySelector(".tv-more");
  return {
    status: region ? region.querySelector(".tv-status").textContent : "",
    links: Array.prototype.map.call(links, function (a) { return a.getAttribute("href"); }),
    captions: Array.prototype.map.call(links, function (a) { return a.textContent; }),
    marked: Array.prototype.map.call(region ? region.querySelectorAll("mark") : [],
                                     function (m) { return m.textContent; }),
    more: !!more && !more.hidden
  };
})()))js";

// Wraps a brace list of "link=caption" lines into the LineList that the build takes as the page's
// items.
LineList Items(std::initializer_list<std::string_view> lines) {
    return LineList(lines);
}

// The PageView is shared by the whole suite, but gtest builds a new fixture object for each test.
// So each test gets its own PageSite while reusing one browser view. A page that one test loads
// stays in the view until the next Open or Load replaces it.
class SearchPageTest : public ::testing::Test {
  protected:
    // Created before the suite's first test and deleted after its last, in that order.
    static void SetUpTestSuite() { view_ = new PageView(QSize(1024, 768)); }
    static void TearDownTestSuite() {
        delete view_;
        // Cleared so the static holds no pointer to the deleted view.
        view_ = nullptr;
    }

    // Builds the page for `items` and opens it, with `query` as its ?q= part when given.
    void Open(const LineList& items, const PageSettings& settings = {},
              const QString& query = QString()) {
        // Build writes the page for these items and settings, and returns the address of its start
        // file.
        QUrl url = site_.Build(items, settings);
        // A null QString means no query at all. An empty but non-null one still adds a bare "q="
        // to the address.
        if (!query.isNull())
            url.setQuery("q=" + query);
        // A successful load is not enough on its own. The test also waits until the page's script
        // has made the results region that Read and Search depend on.
        ASSERT_TRUE(view_->Load(url));
        ASSERT_TRUE(view_->WaitFor("document.getElementById('tolvane-results')"));
    }

    // Waits until the page's work ahead (folding, the word index, the prepared letters, the
    // warm-up) is done: the results region says so.
    void WaitForWorkAhead() {
        // The page's script sets the data-ready attribute, which the DOM exposes as dataset.ready,
        // a string. That is why the check compares against 'true' rather than a boolean.
        ASSERT_TRUE(
            view_->WaitFor("document.getElementById('tolvane-results').dataset.ready == 'true'"));
    }

    Shown Read() {
        // Text that does not parse as JSON yields an empty object. Every field of Shown then takes
        // its default: empty strings, empty lists and false.
        const QJsonObject o = QJsonDocument::fromJson(view_->Text(kSnapshot).toUtf8()).object();
        return {o["status"].toString(), JsonStrings(o["links"]), JsonStrings(o["captions"]),
                JsonStrings(o["marked"]), o["more"].toBool()};
    }

    // Types nothing: sets the field and presses the page's button through dolt().
    Shown Search(const QString& query) {
        // JsString turns the query into a JS string literal, so quotes and backslashes in it
        // cannot break the script. Read follows with no wait, so the search must have drawn its
        // results by the time dolt() returns.
        view_->Run("document.forms.form1.sub.value = " + JsString(query) + "; dolt();");
        return Read();
    }

    QStringList Links(const QString& query) { return Search(query).links; }

    // The Qt window and widget must have focus before QTest key events reach the page. Only then
    // is the field focused inside the DOM.
    void FocusField() {
        view_->View().activateWindow();
        view_->View().setFocus();
        view_->Run("document.forms.form1.sub.focus()");
    }

    // Names the focused element by its class, else its name attribute, else its tag. For example,
    // a result link gives "tv-link".
    QString Focused() {
        return view_->Text(
            "(function (e) { return e.className || e.name || e.tagName; "
            "})(document.activeElement)");
    }

    // A new site for each test, built again by each Open.
    PageSite site_;
    static PageView* view_;
};

PageView* SearchPageTest::view_ = nullptr;

// Checks the data templates against the build's expectations. The heading must start with the
// byte-order mark and declare Keyword and Address. The engine template must hold kEngineMarker
// exactly once.
TEST(PageTemplates, KeepTheirPromisesToTheBuild) {
    const std::string heading(ReadFileBytes(TOLVANE_DATA_DIR "/system/heading.txt").View());
    const std::string engine(ReadFileBytes(TOLVANE_DATA_DIR "/system/engine.txt").View());
    EXPECT_EQ(heading.substr(0, 3), "\xEF\xBB\xBF") << "the byte-order mark makes engine.js UTF-8";
    EXPECT_THAT(heading, HasSubstr("var Keyword"));
    EXPECT_THAT(heading, HasSubstr("var Address"));
    const std::string marker(kEngineMarker);
    const std::size_t at = engine.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Searching again from one past the first hit also finds a second occurrence that overlaps the
    // first.
    EXPECT_EQ(engine.find(marker, at + 1), std::string::npos) << "the marker must occur once";
}

TEST_F(SearchPageTest, MatchesVisibleTextWhateverCaseAndAccents) {
    Open(Items({
        "cv.html=Mon <b>Résumé</b> &amp; lettre",
        "zurich.html=Guide to ZÜRICH",
        "fish.html=Fish &amp; Chips <span class=\"recipe\">tonight</span>",
        "tokyo.html=東京都の観光案内",
        "nyc.html=New York city walks",
        "york.html=York minster, new guide",
        "mail.html=Send an e-mail today",
        "nbsp.html=caf&eacute;&nbsp;cr&egrave;me",
        "dash.html=Dashboard tips",
    }));
    // Each row is one query and the exact links it must return, in rank order. An empty list means
    // no results.
    const struct {
        const char* query;
        QStringList links;
    } cases[] = {
        {"resume", {"cv.html"}},
        {"RÉSUMÉ lettre", {"cv.html"}},
        {"zurich", {"zurich.html"}},
        {"zürich", {"zurich.html"}},
        {"fish chips", {"fish.html"}},
        {"amp", {}},     // an entity's name is no text
        {"recipe", {}},  // nor is an attribute
        {"span", {}},    // nor a tag
        {"fish tonight", {"fish.html"}},
        {"観光", {"tokyo.html"}},
        {"東京 案内", {"tokyo.html"}},
        {"new york", {"nyc.html", "york.html"}},
        {"\"new york\"", {"nyc.html"}},
        {"york -minster", {"nyc.html"}},
        {"york -\"new guide\"", {"nyc.html"}},
        {"ork", {"york.html", "nyc.html"}},  // inside words, the nearer the start the better
        {"e-mail", {"mail.html"}},
        {"email", {"mail.html"}},  // one slip away from "mail"
        {"cafe creme", {"nbsp.html"}},
        {"board", {"dash.html"}},
        {"york nothinglikethis", {}},
        {"\"w york\"", {}},                // a phrase starts at a word start
        {"\"都の観光\"", {"tokyo.html"}},  // anywhere in a script without spaces
        {"\"ail tod\"", {}},
        {"-york",
         {"cv.html", "zurich.html", "fish.html", "tokyo.html", "mail.html", "nbsp.html",
          "dash.html"}},  // exclusions only: everything else, in list order
        {"-york -\"fish\" -東京",
         {"cv.html", "zurich.html", "mail.html", "nbsp.html", "dash.html"}},
    };
    // The first pass runs before the page's idle-time work is done. The second pass, after
    // WaitForWorkAhead, must return the same links, so both search paths are held to one table.
    for (const auto& c : cases) {
        EXPECT_EQ(Links(QString::fromUtf8(c.query)), c.links) << c.query;
    }
    WaitForWorkAhead();  // the same once the list's words are gathered
    for (const auto& c : cases) {
        EXPECT_EQ(Links(QString::fromUtf8(c.query)), c.links) << c.query << ", later";
    }
}

// For "mother", phrase.html comes first because its caption starts with the whole word.
// whole2.html beats whole.html because its match is nearer the start. The word starts "Mothers"
// and "Motherboard" come next, the shorter caption first, and "Grandmother's" comes last. For
// "mother day", only captions holding both words remain. start2.html trails because "Motherboard"
// is only a word start.
TEST_F(SearchPageTest, RanksPhraseThenWholeWordsThenWordStartsThenInsideWords) {
    Open(Items({
        "inside.html=Grandmother's cookbook",
        "start1.html=Mothers and daughters",
        "whole.html=Day of the mother",
        "phrase.html=Mother day outing",
        "start2.html=Motherboard guide for the day",
        "whole2.html=The mother of the day",
    }));
    EXPECT_THAT(Links("mother"), ElementsAre("phrase.html", "whole2.html", "whole.html",
                                             "start1.html", "start2.html", "inside.html"));
    EXPECT_THAT(Links("mother day"),
                ElementsAre("phrase.html", "whole2.html", "whole.html", "start2.html"));
}

// Matches the filler items r1–r3 and c1–c3. These exist only to make "red" or "car" common, and
// they are dropped from the links before comparing.
const QRegularExpression kFiller("^[rc]\\d\\.html$");

// Each list holds captions that differ in one respect only, the better one last in the list.
TEST_F(SearchPageTest, RanksWithinATierByHowWellTheCaptionMatches) {
    // Each row is a separate page: the rule it checks, its items, the query, and the expected
    // order once filler is removed.
    const struct {
        const char* rule;
        LineList items;
        const char* query;
        QStringList links;
    } cases[] = {
        {"a whole word beats a word start",
         Items({"start.html=keyboards for sshd", "whole.html=keyboards for ssh"}),
         "key ssh",
         {"whole.html", "start.html"}},
        {"a match near the start beats one further in",
         Items({"late.html=notes about the printf command", "early.html=printf command notes"}),
         "printf",
         {"early.html", "late.html"}},
        {"a short caption beats a long one",
         Items({"long.html=printf - formatted output conversion for the shell",
                "short.html=printf - format and print data"}),
         "printf",
         {"short.html", "long.html"}},
        {"the query's order beats another",
         Items({"other.html=key tips for ssh", "order.html=ssh tips for key"}),
         "ssh key",
         {"order.html", "other.html"}},
        {"words side by side beat scattered ones",
         Items({"apart.html=ssh tools and keys", "together.html=ssh keygen and tools"}),
         "ssh key",
         {"together.html", "apart.html"}},
        {"the rare word counts for more (car)",
         Items({"red.html=red carts", "car.html=redo car", "r1.html=red one", "r2.html=red two",
                "r3.html=red three"}),
         "red car",
         {"car.html", "red.html"}},
        {"the rare word counts for more (red)",
         Items({"car.html=redo car", "red.html=red carts", "c1.html=car one", "c2.html=car two",
                "c3.html=car three"}),
         "red car",
         {"red.html", "car.html"}},
        {"the list's order breaks exact ties",
         Items({"first.html=Same caption", "second.html=same CAPTION", "third.html=Same caption"}),
         "caption",
         {"first.html", "second.html", "third.html"}},
    };
    for (const auto& c : cases) {
        // Open replaces the page loaded by the previous case, so the cases do not see each other's
        // items.
        Open(c.items);
        QStringList links = Links(QString::fromUtf8(c.query));
        // removeIf drops any link matching kFiller, leaving only the pair whose order the case is
        // about.
        links.removeIf([](const QString& link) { return link.contains(kFiller); });
        EXPECT_EQ(links, c.links) << c.rule;
    }
}

// A tier far larger than the results on show is ordered only as far as they reach; each page
// of "Show more" continues the same order as sorting the whole tier would give.
TEST_F(SearchPageTest, ALargeTierShowsTheSameOrderPageByPage) {
    // 5000 captions are each "garden" plus 0 to 40 z's. They tie on everything except caption
    // length and list order. For example, i=1 gives 7919 % 41 = 6 z's, and i=2 gives 15838 % 41 =
    // 12.
    LineList items;
    std::vector<std::pair<int, int>> expected;  // (caption length, item number)
    for (int i = 1; i <= 5000; ++i) {
        const int padding = (i * 7919) % 41;
        items.PushBack("i" + std::to_string(i) + ".html=garden" + std::string(padding, 'z'));
        expected.emplace_back(padding, i);
    }
    // Sorting the pairs by (padding, item number) puts shorter captions first and breaks ties by
    // list order. This is the order the whole tier would have if it were fully sorted.
    std::sort(expected.begin(), expected.end());
    Open(items);
    // "gard" starts a word in every caption, so all 5000 items fall in one tier.
    Search("gard");
    // Two clicks of Show more on top of the first 50 results bring the list to 150.
    for (int page = 0; page < 2; ++page)
        view_->Run("document.querySelector('.tv-more').click()");
    const QStringList links = Read().links;
    ASSERT_EQ(links.size(), 150);
    for (int k = 0; k < 150; ++k) {
        EXPECT_EQ(links[k].toStdString(),
                  "i" + std::to_string(expected[static_cast<std::size_t>(k)].second) + ".html")
            << k;
    }
}

// A letter that nearly every item holds: the page ranks the items where it starts a word (and
// a whole word first), marks it only there, and reaches the items holding it inside words
// through Show more.
TEST_F(SearchPageTest, AOneLetterSearchShowsWordStartsFirstAndInsideWordsAfter) {
    // There are 60 bike items, 60 kite items, k.html and kick.html: 122 items, all holding a "k".
    LineList items;
    for (int n = 10; n < 70; ++n)
        items.PushBack("bike" + std::to_string(n) + ".html=bike " + std::to_string(n));
    for (int n = 10; n < 70; ++n)
        items.PushBack("kite" + std::to_string(n) + ".html=kite " + std::to_string(n));
    items.PushBack("k.html=k");
    items.PushBack("kick.html=kick back");
    Open(items);
    WaitForWorkAhead();
    Shown shown = Search("k");
    EXPECT_EQ(shown.status.toStdString(), "122 results for “k”");
    ASSERT_EQ(shown.links.size(), 50);
    // The only whole word "k" ranks first. The 49 word starts kite10 to kite58 fill the rest of
    // the first page, in list order.
    EXPECT_EQ(shown.links[0], "k.html");
    EXPECT_EQ(shown.links[1], "kite10.html");
    EXPECT_EQ(shown.links[49], "kite58.html");
    // Two clicks take the list from 50 to 100, then to all 122, after which Show more is hidden.
    view_->Run("document.querySelector('.tv-more').click()");
    view_->Run("document.querySelector('.tv-more').click()");
    shown = Read();
    ASSERT_EQ(shown.links.size(), 122);
    EXPECT_EQ(shown.links[60], "kite69.html");
    // "kick back" also starts a word with k. Its caption is longer than "kite NN", so it follows
    // kite69 at index 61. The 60 bike items, which hold k only inside a word, take indexes 62 to
    // 121.
    EXPECT_EQ(shown.links[61], "kick.html");
    EXPECT_EQ(shown.links[62], "bike10.html");
    EXPECT_EQ(shown.links[121], "bike69.html");
    EXPECT_FALSE(shown.more);
    // Only the k that starts the word is marked. The other k in "kick" and the k in "back" are
    // not.
    EXPECT_EQ(view_->Text("document.querySelector('a[href=\"kick.html\"]').innerHTML"),
              "<mark>k</mark>ick back");
    EXPECT_EQ(view_->Text("document.querySelector('a[href=\"bike10.html\"]').innerHTML"),
              "bi<mark>k</mark>e 10");

    // A page of whole words: the word starts come after them, with Show more.
    for (int n = 10; n < 70; ++n)
        items.PushBack("k" + std::to_string(n) + ".html=k " + std::to_string(n));
    // Sixty more whole-word items, "k 10" to "k 69", raise the count to 182. Now k.html and k10 to
    // k58 fill the first page.
    Open(items);
    WaitForWorkAhead();
    shown = Search("k");
    EXPECT_EQ(shown.status.toStdString(), "182 results for “k”");
    EXPECT_EQ(shown.links[0], "k.html");
    EXPECT_EQ(shown.links[49], "k58.html");
    // Three clicks go from 50 to 100, to 150, then to 182.
    for (int page = 0; page < 3; ++page)
        view_->Run("document.querySelector('.tv-more').click()");
    shown = Read();
    ASSERT_EQ(shown.links.size(), 182);
    EXPECT_EQ(shown.links[60], "k69.html");
    EXPECT_EQ(shown.links[61], "kite10.html");
    // After the 61 whole words come the 60 kite items and kick.html, which puts bike10 at index
    // 122.
    EXPECT_EQ(shown.links[122], "bike10.html");
}

// The page's first search runs before the idle-time work (folding, the word counts) is done;
// it answers as a later one does.
TEST_F(SearchPageTest, ASearchBeforeTheIdleTimeWorkAnswersAsOneAfterIt) {
    // Six spellings and markups of "redo car", plus 3000 fillers that make "car", "address" and
    // the digits common. The variants include a tag, accents and a numeric reference.
    LineList items =
        Items({"car.html=redo car", "red.html=red carts", "eth.html=Ethernetadressen",
               "tag.html=<b>Re</b>do CAR", "acc.html=Rédo cär", "ent.html=re&#100;o car"});
    for (int i = 1; i <= 3000; ++i) {
        items.PushBack("c" + std::to_string(i) + ".html=car " + std::to_string(i) + " address");
    }
    for (const char* query :
         {"red car", "adress", "\"red carts\"", "car -redo", "edo", "arts red", "r", "ca", "1"}) {
        // Opening with ?q= runs the search as the page loads. The results are read after only the
        // wait in Open, before the idle-time work finishes.
        Open(items, {}, query);
        const QString early = view_->Text("document.querySelector('.tv-status').textContent");
        const QStringList first = Read().links;
        WaitForWorkAhead();
        // The same query run again through the field once the work is done must give the same
        // count line and the same links.
        const Shown later = Search(query);
        EXPECT_EQ(later.status, early) << query;
        EXPECT_EQ(later.links, first) << query;
    }
    // With the fillers present, red.html's whole word "red" outranks car.html's "redo".
    EXPECT_EQ(Links("red car").mid(0, 2), QStringList({"red.html", "car.html"}));
    EXPECT_EQ(Links("edo").mid(0, 4),
              QStringList({"car.html", "tag.html", "acc.html", "ent.html"}));
}

// "adress" starts no word here; it occurs only inside "Ethernetadressen". "address" stands in
// three captions, so the page adds those results after the one found as typed.
TEST_F(SearchPageTest, AddsACommonWordOneSlipAwayFromAWordThatStartsNoWord) {
    Open(Items({
        "eth.html=Ethernetadressen einstellen",
        "ip.html=Change the IP address",
        "book.html=Address book export",
        "rules.html=Rules for the office and a mail address",
        "hot.html=Hotmaill setup",
    }));
    const Shown blended = Search("adress");
    EXPECT_EQ(blended.status.toStdString(),
              "4 results for “adress” … also showing results for “address”");
    EXPECT_THAT(blended.links, ElementsAre("eth.html", "book.html", "ip.html", "rules.html"))
        << "found as typed first";
    // One mark per result: the typed spelling inside eth.html, then the added word in the other
    // three.
    EXPECT_THAT(blended.marked, ElementsAre("adress", "Address", "address", "address"));

    EXPECT_EQ(view_->Text("document.querySelector('.tv-status a.tv-typed').textContent"),
              "“adress”");
    // The link in the count line repeats the typed word in quotes, which asks for it exactly as
    // typed.
    EXPECT_EQ(view_->Text("document.querySelector('.tv-status a.tv-typed').getAttribute('href')"),
              "?q=%22adress%22");
    // Following that link puts the quoted query in the field and leaves only eth.html.
    view_->Run("document.querySelector('.tv-status a.tv-typed').click()");
    EXPECT_EQ(view_->Text("document.forms.form1.sub.value"), "\"adress\"");
    EXPECT_THAT(Read().links, ElementsAre("eth.html")) << "the word exactly as typed";

    // An exclusion also removes items from the added results.
    EXPECT_THAT(Search("adress -rules").links, ElementsAre("eth.html", "book.html", "ip.html"));
    const Shown rare = Search("maill");
    // "maill" is found inside "Hotmaill". "mail" occurs in only one caption, so nothing is added.
    EXPECT_EQ(rare.status.toStdString(), "1 result for “maill”") << "\"mail\" is no common word";
    // "addres" starts "Address"/"address", so it is a plain match with no added word, and
    // "adressen" does not hold it.
    EXPECT_THAT(Search("addres").links, ElementsAre("book.html", "ip.html", "rules.html"))
        << "a word start is no slip";
}

// Numeric references in a link are decoded, with or without a semicolon and with x or X. So
// "&#61;", "&#x3D;" and a bare "&#X3d" all become "=". Beyond the Unicode range, "&#1234567;"
// becomes U+FFFD. The named "&amp;" is left as written.
TEST_F(SearchPageTest, LinksDecodeNumericCharacterReferences) {
    Open(Items({
        "page.php?id&#61;3&x&#x3D;4&y&#X3d=Page three",
        "a&amp;b.html?q&#61&#1234567;=Other page",
    }));
    EXPECT_THAT(Links("page"), ElementsAre("page.php?id=3&x=4&y=", "a&amp;b.html?q=\ufffd"));
}

TEST_F(SearchPageTest, ALinkTypedWithEqualsSignsOpensAsTyped) {
    const std::string typed = "page.php?id=3&x=4";
    // StoredLink gives the typed link its stored form, and ComposeLine joins that with the caption
    // into one item line.
    Open(Items({ItemList::ComposeLine(ItemList::StoredLink(typed), "Typed page")}));
    EXPECT_THAT(Links("typed"), ElementsAre(QString::fromStdString(typed)));
}

// "resmue" and "wirting" each differ by one swap of neighbouring letters from "résumé" and
// "writing". So the page falls back to near matches and puts tv-fuzzy on the results region.
TEST_F(SearchPageTest, FallsBackToOneTypoPerWordAndSaysSo) {
    Open(Items({
        "cv.html=Résumé writing",
        "cover.html=Cover letters for a résumé",
        "other.html=Nothing related",
    }));
    const Shown near = Search("resmue wirting");
    EXPECT_THAT(near.links, ElementsAre("cv.html"));
    EXPECT_THAT(near.status.toStdString(), HasSubstr("similar spelling"));
    EXPECT_THAT(near.marked, ElementsAre("Résumé", "writing"));
    EXPECT_TRUE(
        view_->Text("document.getElementById('tolvane-results').className").contains("tv-fuzzy"));

    EXPECT_THAT(Search("resmue -cover").links, ElementsAre("cv.html"));
    // "letters" occurs only in cover.html, so the near match for "resmue" is kept only where the
    // exact word is found as well.
    EXPECT_THAT(Search("resmue letters").links, ElementsAre("cover.html"))
        << "a word found as typed and a word one slip away";

    const Shown none = Search("zzzzqqq");
    EXPECT_TRUE(none.links.isEmpty());
    EXPECT_THAT(none.status.toStdString(), HasSubstr("No results for"));
    EXPECT_THAT(none.status.toStdString(), HasSubstr("zzzzqqq"));
}

// Marks go only into visible text. The img attributes, the class name and the tags hold "apple"
// but stay unmarked.
TEST_F(SearchPageTest, HighlightsTextOnlyAndKeepsTheCaptionsHtml) {
    Open(Items({
        R"(a.html=<img src="apple.png" alt="apple" title="apple"> Apple <em class="apple">pie</em>)",
        "b.html=<b>Ré</b>sumé of <i>pie</i>-making",
        "c.html=Apples &amp; pears",
    }));
    const Shown apple = Search("apple");
    // One mark comes from a.html. The other is the "Apple" inside c.html's "Apples".
    EXPECT_THAT(apple.marked, ElementsAre("Apple", "Apple"));
    const QString first = view_->Text("document.querySelector('a.tv-link').innerHTML");
    EXPECT_EQ(first.toStdString(),
              R"(<img src="apple.png" alt="apple" title="apple"> <mark>Apple</mark> )"
              R"(<em class="apple">pie</em>)");

    const Shown split = Search("resume pie");
    EXPECT_THAT(split.links, ElementsAre("b.html"));
    // A word split by a tag boundary is marked in one piece per text node.
    EXPECT_THAT(split.marked, ElementsAre("Ré", "sumé", "pie"));
    EXPECT_EQ(view_->Text("document.querySelector('a.tv-link').innerHTML").toStdString(),
              "<b><mark>Ré</mark></b><mark>sumé</mark> of <i><mark>pie</mark></i>-making");

    // Captions read as textContent, so "&amp;" arrives as "&".
    EXPECT_THAT(Search("pears").captions, ElementsAre("Apples & pears"));
}

// Quotes and backslashes in a link, a caption and a tag line must come through the build into the
// page unchanged.
TEST_F(SearchPageTest, CaptionsLinksAndTagsWithQuotesAndBackslashesArriveIntact) {
    PageSettings settings;
    settings.tag_lines = LineList{R"(<p class="said">It's a \ test</p>)"};
    Open(Items({R"(dir\a"b.html=He said "hi" \ back\slash)"}), settings);
    const Shown shown = Search("hi");
    EXPECT_THAT(shown.links, ElementsAre(R"(dir\a"b.html)"));
    EXPECT_THAT(shown.captions, ElementsAre(R"(He said "hi" \ back\slash)"));
    EXPECT_EQ(view_->Text("document.querySelector('.tv-tags .said').textContent").toStdString(),
              R"(It's a \ test)");
}

TEST_F(SearchPageTest, AdditionalTagsAndRuleGoBelowTheFormAboveTheResultsOnEverySearch) {
    PageSettings settings;
    settings.tag_lines = LineList{"<h2 id=\"banner\">Our shop</h2>", "<i>since 1999</i>"};
    Open(Items({"a.html=alpha", "b.html=beta"}), settings);
    // The tag lines are absent until the first search draws them.
    EXPECT_EQ(view_->Text("String(!!document.getElementById('banner'))"), "false")
        << "nothing before the first search";
    // The script reports four things: whether the banner is inside the results region and that
    // region sits below the form, whether the rule follows the banner, whether the first link
    // follows the rule, and the tags' text. Bit 4 of compareDocumentPosition means the second node
    // follows the first.
    const QString order = R"js((function () {
      var region = document.getElementById("tolvane-results");
      var banner = document.getElementById("banner"), rule = region.querySelector(".tv-tags hr");
      var first = region.querySelector("a.tv-link");
      var before = function (a, b) { return !!(a.compareDocumentPosition(b) & 4); };
      var below = region.getBoundingClientRect().top >=
                  document.forms.form1.getBoundingClientRect().bottom;
      return [!!banner && region.contains(banner) && below, !!rule && before(banner, rule),
              !!first && before(rule, first),
              region.querySelector(".tv-tags").textContent].join("|");
    })())js";
    Search("alpha");
    // The whitespace inside the tags' text comes from the built markup around each tag line.
    EXPECT_EQ(view_->Text(order), "true|true|true|  Our shop  since 1999");
    Search("beta");
    EXPECT_EQ(view_->Text(order), "true|true|true|  Our shop  since 1999");
    Search("nothing here");
    // Even a search with no results keeps the tags, and the rule is not added again: one hr after
    // three searches.
    EXPECT_EQ(view_->Text("document.querySelectorAll('#tolvane-results hr').length"), "1");
}

TEST_F(SearchPageTest, OpensTheSearchOfTheAddressAndKeepsTheQueryAsText) {
    const LineList items = Items({"cv.html=Résumé", "x.html=<b>bold</b> x"});
    // The percent-encoded query is decoded into the field as the word it spells.
    Open(items, {}, "r%C3%A9sum%C3%A9");
    EXPECT_EQ(view_->Text("document.forms.form1.sub.value"), "résumé");
    EXPECT_THAT(Read().links, ElementsAre("cv.html"));

    const QString attack = R"(<img src=x onerror="window.hit=1"><script>window.hit=2</script>)";
    // A query made of markup must reach the field and the count line as text. No element may be
    // created from it and none of its script may run.
    Open(items, {}, QUrl::toPercentEncoding(attack));
    // Waits for a non-empty count line, meaning the search from the address has been answered.
    ASSERT_TRUE(view_->WaitFor("document.querySelector('.tv-status').textContent"));
    EXPECT_EQ(view_->Text("document.forms.form1.sub.value"), attack);
    EXPECT_THAT(Read().status.toStdString(), HasSubstr(attack.toStdString()));
    EXPECT_EQ(view_->Text("String(window.hit)"), "undefined");
    // Zero counts every img in the document and any script whose src is x.
    EXPECT_EQ(view_->Text("document.querySelectorAll('img,script[src=x]').length"), "0");

    // The caption's markup is no text to find, and marks go inside it, never around it.
    Open(items, {}, QUrl::toPercentEncoding("<b>bold"));
    EXPECT_TRUE(Read().links.isEmpty());
    Open(items, {}, "bold");
    // The mark sits inside the caption's b tag, not around it.
    EXPECT_EQ(view_->Text("document.querySelector('a.tv-link').innerHTML"),
              "<b><mark>bold</mark></b> x");
}

TEST_F(SearchPageTest, ShowsTextInAnyLanguageWrittenInUtf8) {
    PageSettings settings;
    settings.title = "Recherche — café 東京";
    settings.button_caption = "Suchen…";
    Open(Items({"z.html=Zürich — 東京 — Ελλάδα — Москва"}), settings);
    EXPECT_EQ(view_->Text("document.title"), QString::fromStdString(settings.title));
    EXPECT_EQ(view_->Text("document.forms.form1.Search.value"),
              QString::fromStdString(settings.button_caption));
    // Cyrillic in lower case finds the capitalised caption. The unaccented Greek query also finds
    // "Ελλάδα".
    EXPECT_THAT(Search("москва").captions, ElementsAre("Zürich — 東京 — Ελλάδα — Москва"));
    EXPECT_THAT(Search("ελλαδα").links, ElementsAre("z.html"));

    // Chromium guesses the page's encoding; when it guesses windows-1252, the engine reads the
    // title and the button caption again as UTF-8. Forced here with a declared charset.
    std::string page = site_.PageFile("index.html");
    // If "<title>" were missing, find would return npos and insert would throw std::out_of_range.
    page.insert(page.find("<title>"), R"(<meta charset="windows-1252">)");
    WriteText(site_.Folder() + "temp/forced.html", page);
    ASSERT_TRUE(view_->Load(
        QUrl::fromLocalFile(QString::fromStdString(site_.Folder() + "temp/forced.html"))));
    ASSERT_TRUE(view_->WaitFor("document.getElementById('tolvane-results')"));
    // Confirms the declared charset took effect before checking the engine's re-reading.
    EXPECT_EQ(view_->Text("document.characterSet"), "windows-1252");
    EXPECT_EQ(view_->Text("document.title"), QString::fromStdString(settings.title));
    EXPECT_EQ(view_->Text("document.forms.form1.Search.value"),
              QString::fromStdString(settings.button_caption));
    EXPECT_THAT(Search("zurich").captions, ElementsAre("Zürich — 東京 — Ελλάδα — Москва"));
}

// A list saved on a Windows-1252 system: its captions reach the page as the characters they
// were there, found by their plain letters and shown whole.
TEST_F(SearchPageTest, FindsAndShowsCaptionsOfAWindows1252List) {
    // The adjacent literals end each hex escape, since the "c" of "cr" is a hex digit and would
    // otherwise be taken into the escape. The first caption's bytes are not UTF-8; the third is.
    Open(
        Items({"a.html=caf\xE9 \x93"
               "cr\xE8me\x94",
               "b.html=two", "c.html=caf\xC3\xA9 in UTF-8"}));
    const Shown found = Search("cafe");
    EXPECT_THAT(found.links, ElementsAre("a.html", "c.html"));
    EXPECT_THAT(found.captions, ElementsAre(QString::fromUtf8("caf\xC3\xA9 \xE2\x80\x9C"
                                                              "cr\xC3\xA8me\xE2\x80\x9D"),
                                            QString::fromUtf8("caf\xC3\xA9 in UTF-8")));
    EXPECT_THAT(Search("creme").links, ElementsAre("a.html"));
}

// The pages of the fixture site, scanned with the default link prefix, in a search page exported
// into the site's "Tolvane Project" folder: every result leads to a page of the site.
TEST_F(SearchPageTest, ResultsOfAScannedSiteOpenItsPagesFromTheExportFolder) {
    // Builds the list from a scan of the fixture site, exports engine.js, index.html and style.css
    // into the site's project folder, and loads the page from there.
    const testing::FixtureSite fixture;
    SiteScanner scanner{std::string(kDefaultLinkPrefix)};
    scanner.ScanFolder(fixture.Site());
    ItemList list;
    list.SetItemLines({});
    AddPagesToList(list, scanner.Pages());
    site_.Build(list.ItemLines());
    const std::string project = fixture.Site() + "/Tolvane Project/";
    for (const char* name : {"engine.js", "index.html", "style.css"}) {
        WriteText(project + name, site_.PageFile(name));
    }
    const QUrl page = QUrl::fromLocalFile(QString::fromStdString(project + "index.html"));
    ASSERT_TRUE(view_->Load(page));
    ASSERT_TRUE(view_->WaitFor("document.getElementById('tolvane-results')"));

    QStringList found;
    for (const char* query : {"fish", "about", "blog", "post", "guide", "grüße", "cafe", "broken",
                              "naive", "unicode"}) {
        const QStringList links = Links(QString::fromUtf8(query));
        EXPECT_FALSE(links.isEmpty()) << query;
        for (const QString& link : links) {
            // Resolves each href against the exported index.html's file address, as a click on it
            // would.
            const std::string file = page.resolved(QUrl(link)).toLocalFile().toStdString();
            EXPECT_TRUE(FileExists(file)) << link.toStdString() << " -> " << file;
            // Collects each distinct link once, for the count at the end.
            if (!found.contains(link)) {
                found << link;
            }
        }
    }
    // Together the queries must reach every page of the fixture site, no more and no fewer.
    EXPECT_EQ(found.size(), static_cast<qsizetype>(testing::FixtureSitePages().size()));
}

TEST_F(SearchPageTest, CountsShowsFiftyAtATimeAndAnswersAnEmptyQuery) {
    LineList items;
    for (int i = 1; i <= 120; ++i)
        items.PushBack("p" + std::to_string(i) + ".html=Page " + std::to_string(i));
    Open(items);
    Shown shown = Search("page");
    EXPECT_EQ(shown.status.toStdString(), "120 results for “page”");
    EXPECT_EQ(shown.links.size(), 50);
    EXPECT_TRUE(shown.more);
    view_->Run("document.querySelector('.tv-more').click()");
    shown = Read();
    EXPECT_EQ(shown.links.size(), 100);
    EXPECT_EQ(shown.links[50], "p51.html");
    // After Show more, focus lands on a result link, not on the button.
    EXPECT_EQ(Focused(), "tv-link") << "focus moves to the first new result";
    view_->Run("document.querySelector('.tv-more').click()");
    shown = Read();
    EXPECT_EQ(shown.links.size(), 120);
    EXPECT_FALSE(shown.more);

    // Twenty-one page numbers hold the digit 7. Twelve end in 7 (7 up to 117) and ten run from 70
    // to 79, with 77 counted once.
    EXPECT_EQ(Search("page 7").status.toStdString(), "21 results for “page 7”");
    EXPECT_EQ(Search("page 120").status.toStdString(), "1 result for “page 120”");
    // A query of spaces alone gets the prompt rather than a count.
    shown = Search("   ");
    EXPECT_EQ(shown.status.toStdString(), "Type a word to search for.");
    EXPECT_TRUE(shown.links.isEmpty());
    EXPECT_EQ(view_->Text("(function (s) { return [s.getAttribute('role'), "
                          "s.getAttribute('aria-live')].join(); })"
                          "(document.querySelector('.tv-status'))"),
              "status,polite");
}

TEST_F(SearchPageTest, EnterButtonAndTypingSearchWithoutReloadingThePage) {
    Open(Items({"a.html=alpha one", "b.html=beta two"}));
    // This marker survives only if no search reloads the page. LoadsStarted gives a second check.
    view_->Run("window.stayed = true");
    const int loads = view_->LoadsStarted();
    FocusField();
    // Typed keys search on their own after a short pause, so the test waits rather than reading at
    // once.
    QTest::keyClicks(view_->InputTarget(), "beta");
    ASSERT_TRUE(view_->WaitFor("document.querySelectorAll('a.tv-link').length == 1"))
        << "typing searches after a short pause";
    EXPECT_THAT(Read().links, ElementsAre("b.html"));

    view_->Run("document.forms.form1.sub.value = 'alpha'");
    QTest::keyClick(view_->InputTarget(), Qt::Key_Return);
    ASSERT_TRUE(view_->WaitFor("document.querySelector('a.tv-link[href=\"a.html\"]')"));

    view_->Run("document.forms.form1.sub.value = 'two'");
    // Aims at a point 5 pixels inside the button's top-left corner, as the page reports it.
    const QPoint button(
        view_->Run("Math.round(document.forms.form1.Search.getBoundingClientRect().left + 5)")
            ->toInt(),
        view_->Run("Math.round(document.forms.form1.Search.getBoundingClientRect().top + 5)")
            ->toInt());
    QTest::mouseClick(view_->InputTarget(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(view_->WaitFor("document.querySelector('a.tv-link[href=\"b.html\"]')"));

    WaitForWorkAhead();
    EXPECT_EQ(view_->Text("String(window.stayed)"), "true");
    EXPECT_EQ(view_->LoadsStarted(), loads);
}

TEST_F(SearchPageTest, ArrowsWalkTheResultsEscClearsAndTabReachesThem) {
    Open(Items({"a.html=item one", "b.html=item two", "c.html=item three"}));
    Search("item");
    FocusField();
    // Key events reach the page on their own way: wait for each one's effect.
    const auto press = [this](Qt::Key key, const char* focused) {
        QTest::keyClick(view_->InputTarget(), key);
        return view_->WaitFor(QString("(document.activeElement.getAttribute('href') || "
                                      "document.activeElement.className) == '%1'")
                                  .arg(focused),
                              3000);
    };
    EXPECT_TRUE(press(Qt::Key_Down, "a.html"));
    EXPECT_TRUE(press(Qt::Key_Down, "b.html"));
    EXPECT_TRUE(press(Qt::Key_Down, "c.html"));
    EXPECT_TRUE(press(Qt::Key_Down, "c.html")) << "stays on the last result";
    EXPECT_TRUE(press(Qt::Key_Up, "b.html"));
    EXPECT_TRUE(press(Qt::Key_Up, "a.html"));
    // Up from the first result returns to the field, whose class is "text".
    EXPECT_TRUE(press(Qt::Key_Up, "text"));
    // Tab goes from the field to the button, then to the first result.
    EXPECT_TRUE(press(Qt::Key_Tab, "button"));
    EXPECT_TRUE(press(Qt::Key_Tab, "a.html"));
    // Escape puts focus back in the field, empties it and clears the results.
    EXPECT_TRUE(press(Qt::Key_Escape, "text"));
    EXPECT_EQ(view_->Text("document.forms.form1.sub.value"), "");
    EXPECT_TRUE(Read().links.isEmpty());
}

TEST_F(SearchPageTest, WorksWithAnEmptyListAndABlankItem) {
    Open(LineList{});
    EXPECT_EQ(Search("anything").status.toStdString(),
              "No results for “anything”. Check the "
              "spelling or try fewer words.");
    // A single blank item line must not break the page or match anything.
    Open(LineList{""});
    EXPECT_TRUE(Search("anything").links.isEmpty());
}

// A crafted address (index.html?q= with one word of 33,000 letters, or 15,000 words) is read as
// its first 200 characters, and a search that fails all the same says so in the count line.
TEST_F(SearchPageTest, AHostileAddressOrAFailingSearchNeverLeavesTheCountLineEmpty) {
    const LineList items = Items({"a.html=alpha", "b.html=beta"});
    // 33,000 letters in one word: the count line quotes only the first 200.
    Open(items, {}, QString(33000, 'x'));
    EXPECT_EQ(Read().status,
              "No results for “" + QString(200, 'x') + "”. Check the spelling or try fewer words.");
    QStringList words;
    for (int k = 0; k < 15000; ++k)
        words << "beta";
    // 15,000 repeats of "beta" separated by '+'. After the cut to 200 characters the query still
    // finds b.html.
    Open(items, {}, words.join("+"));
    EXPECT_EQ(Read().links, QStringList({"b.html"}));

    WaitForWorkAhead();
    // A getter that throws on Keyword's index 2 makes the next search fail. The count line must
    // still show the failure message.
    view_->Run("Object.defineProperty(Keyword, 2, { get: function () { throw new Error('x'); } })");
    const Shown failed = Search("beta");
    EXPECT_EQ(failed.status, "This search could not be run. Try other words.");
    EXPECT_TRUE(failed.links.isEmpty());
}

}  // namespace
}  // namespace tolvane::page
