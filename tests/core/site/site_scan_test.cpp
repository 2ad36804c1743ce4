/*
 * Tests the site scanner, which turns folders or picked files of web pages into link and caption
 * pairs, along with the pieces it rests on: PageLink, IsWebPageName, PageReader's Summarize and
 * ReadPage, AddPagesToList and ScanReportText. A SiteScanner gets its link prefix when it is
 * built. It is fed through ScanFolder, ScanPaths or ScanPageFile, and its results are read
 * afterwards through Pages, UnreadableCount and SkippedPages. Fixture sites and temporary folders
 * come from the test support headers. Cases that chmod a file or folder to 0 run their scan inside
 * RunUnprivileged and compare the string it returns.
 */
#include "core/site/site_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>

#include "core/site/page_reader.h"
#include "core/site/site_items.h"
#include "tests/support/fault_env.h"
#include "tests/support/site_fixture.h"

namespace tolvane {

// Lets gtest print a SitePage as link=caption when an EXPECT_EQ over pages fails. It sits in the
// tolvane namespace, beside SitePage, so that gtest's argument-dependent lookup finds it.
void PrintTo(const SitePage& page, std::ostream* out) {
    *out << page.link << "=" << page.caption;
}

namespace {

using testing::FixtureSite;
using testing::FixtureSitePages;
using testing::MessageOf;
using testing::PutFile;
using testing::TempFolder;

// Scans one folder and returns only its pages, so UnreadableCount and SkippedPages are lost; tests
// that check those build their own scanner.
std::vector<SitePage> ScanPages(const std::string& folder,
                                std::string_view prefix = kDefaultLinkPrefix) {
    SiteScanner scanner{std::string(prefix)};
    scanner.ScanFolder(folder);
    return scanner.Pages();
}

// The fixture site must give exactly FixtureSitePages, in that order, with no page counted as
// unreadable.
TEST(SiteScanTest, FixtureSiteGivesEveryPageInTheStableOrder) {
    const FixtureSite fixture;
    SiteScanner scanner{std::string(kDefaultLinkPrefix)};
    scanner.ScanFolder(fixture.Site());
    EXPECT_EQ(scanner.Pages(), FixtureSitePages());
    EXPECT_EQ(scanner.UnreadableCount(), 0);
    // A trailing separator names the same folder.
    EXPECT_EQ(ScanPages(fixture.Site() + "/"), FixtureSitePages());
}

// The prefix is put before the path as it stands, with no separator added. With "" the link is
// just the encoded path, for example "blog/Old%20Post%20%231.html" for pages[4].
TEST(SiteScanTest, LinkPrefixStandsBeforeEveryLink) {
    const FixtureSite fixture;
    // Each literal is copied into a std::string so that prefix + "..." below joins two strings.
    for (const std::string prefix : {"/", "https://example.com/", ""}) {
        const std::vector<SitePage> pages = ScanPages(fixture.Site(), prefix);
        ASSERT_EQ(pages.size(), FixtureSitePages().size());
        EXPECT_EQ(pages[4].link, prefix + "blog/Old%20Post%20%231.html");
    }
}

TEST(SiteScanTest, ScanWritesNothing) {
    const FixtureSite fixture;
    // Walks the fixture's parent rather than the site alone, so a file written beside the site
    // would also change the listing.
    const auto listing = [&] {
        std::string names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture.Parent())) {
            names += entry.path().string() + "\n";
        }
        return names;
    };
    const std::string before = listing();
    ScanPages(fixture.Site());
    EXPECT_EQ(listing(), before);
}

// A site's name on every title says nothing about a page: each folder scanned loses it, a page
// dropped on its own keeps its whole title.
TEST(SiteScanTest, ThePartOfTheTitlesThatEveryPageOfAFolderSharesIsDropped) {
    // The three pages of the folder share " | Example Docs", so each loses it, while one.html is
    // scanned as a lone file and keeps its whole title. The expected order puts the lone file's
    // page first, although ScanPaths gets the folder first.
    const TempFolder dir;
    std::filesystem::create_directories(dir / "site");
    for (const char* name : {"a", "b", "c"}) {
        PutFile(dir / ("site/" + std::string(name) + ".html"),
                "<title>Page " + std::string(name) + " | Example Docs</title>");
    }
    PutFile(dir / "one.html", "<title>One | Example Docs</title>");
    // An empty prefix leaves each link as the bare path.
    SiteScanner scanner("");
    scanner.ScanPaths({dir / "site", dir / "one.html"});
    std::vector<std::string> captions;
    for (const SitePage& page : scanner.Pages()) {
        captions.push_back(page.caption);
    }
    EXPECT_EQ(captions,
              (std::vector<std::string>{"One | Example Docs", "Page a", "Page b", "Page c"}));
}

// Pages of one folder whose captions come out the same get their first heading after them.
TEST(SiteScanTest, PagesWithTheSameCaptionAreToldApartByTheirFirstHeading) {
    // Every page in "site" has the title "Intro | Docs", which comes out as "Intro" once the
    // shared part is dropped. Page a takes its first heading in document order, the h2, even
    // though an h1 follows. Page c's heading equals the caption, so the caption stays as it is.
    // Page c2's expected caption is its heading as written, with no separator added. Pages d and
    // d2 have no h1 to h6, so they stay "Intro". Page e differs from the rest and gets nothing
    // added.
    const TempFolder dir;
    std::filesystem::create_directories(dir / "site");
    // Each row gives the file name, the page text and the caption the scan must give it.
    const struct {
        const char* name;
        const char* page;
        const char* caption;
    } pages[] = {
        {"a", "<title>Intro | Docs</title><h2>Later</h2><h1>First &amp; only</h1>",
         "Intro \xE2\x80\x94 First &amp; only"},
        {"b", "<title>Intro | Docs</title><h3>Any level</h3>", "Intro \xE2\x80\x94 Any level"},
        {"c", "<title>Intro | Docs</title><h1>Intro</h1>", "Intro"},
        {"c2", "<title>Intro | Docs</title><h1>Intro \xE2\x80\x93 C</h1>", "Intro \xE2\x80\x93 C"},
        {"d", "<title>Intro | Docs</title><p>No heading</p>", "Intro"},
        {"d2", "<title>Intro | Docs</title><dl><dt id=t>A defined term</dt></dl>", "Intro"},
        {"e", "<title>Other | Docs</title><h1>Heading</h1>", "Other"},
    };
    for (const auto& page : pages) {
        PutFile(dir / ("site/" + std::string(page.name) + ".html"), page.page);
    }
    // Its caption comes from the h1 because the page has no title.
    PutFile(dir / "Intro.html", "<h1>Intro</h1>");  // same caption, but no folder of its own
    SiteScanner scanner("");
    scanner.ScanPaths({dir / "site", dir / "Intro.html"});
    std::vector<std::string> captions;
    for (const SitePage& page : scanner.Pages()) {
        captions.push_back(page.caption);
    }
    // The lone file's page is expected first, followed by the folder's pages in the order of the
    // array, which is also the order of their names.
    std::vector<std::string> expected = {"Intro"};
    for (const auto& page : pages) {
        expected.emplace_back(page.caption);
    }
    EXPECT_EQ(captions, expected);
}

// When the path given to ScanFolder is itself missing, is a regular file or is closed, the scan
// throws rather than counting it. The message quotes the path and adds the system's reason. The
// expected text joins dir.path() directly to "missing", so path() ends with a separator.
TEST(SiteScanTest, MissingOrUnreadableFolderRaisesTheOpenError) {
    const TempFolder dir;
    PutFile(dir / "page.html", "<title>A page</title>");
    EXPECT_EQ(MessageOf([&] { ScanPages(dir / "missing"); }),
              "Cannot open file \"" + dir.path() + "missing\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { ScanPages(dir / "page.html"); }),
              "Cannot open file \"" + dir.path() + "page.html\". Not a directory");
    std::filesystem::create_directory(dir / "closed");
    ::chmod((dir / "closed").c_str(), 0);
    // The lambda returns "no error" only if the scan does not throw. The expected text shows that
    // a thrown message comes back prefixed with "error: ".
    EXPECT_EQ(testing::RunUnprivileged([&] {
                  ScanPages(dir / "closed");
                  return std::string("no error");
              }),
              "error: Cannot open file \"" + dir.path() + "closed\". Permission denied");
}

// Inside a readable root, a closed page and a closed subfolder are each counted once and skipped
// instead of thrown, which makes 2. Only a.html stays, linked as "/a.html".
TEST(SiteScanTest, UnreadablePagesAndFoldersAreCountedAndSkipped) {
    const TempFolder dir;
    PutFile(dir / "a.html", "<title>Readable</title>");
    PutFile(dir / "b.html", "<title>Closed</title>");
    std::filesystem::create_directory(dir / "shut");
    PutFile(dir / "shut/c.html", "<title>Inside a closed folder</title>");
    ::chmod((dir / "b.html").c_str(), 0);
    ::chmod((dir / "shut").c_str(), 0);
    // Packs the pages and the count into one string so that the whole outcome comes back out of
    // RunUnprivileged.
    const std::string result = testing::RunUnprivileged([&] {
        SiteScanner scanner("/");
        scanner.ScanFolder(dir.path());
        std::string text;
        for (const SitePage& page : scanner.Pages()) {
            text += page.link + "=" + page.caption + ";";
        }
        return text + std::to_string(scanner.UnreadableCount());
    });
    EXPECT_EQ(result, "/a.html=Readable;2");
}

// ScanPageFile links a page by its file name alone, so "blog/" is dropped. The blank and '#'
// become %20 and %23 after "../". notes.txt and private.html add no page.
TEST(SiteScanTest, SinglePageFilesAreLinkedByTheirName) {
    const FixtureSite fixture;
    SiteScanner scanner("../");
    scanner.ScanPageFile(fixture.Site() + "/blog/Old Post #1.html");
    scanner.ScanPageFile(fixture.Site() + "/notes.txt");
    scanner.ScanPageFile(fixture.Site() + "/private.html");
    EXPECT_EQ(scanner.Pages(),
              (std::vector<SitePage>{{"../Old%20Post%20%231.html", "Old post number one"}}));
}

// Pages of a folder given to ScanPaths are linked relative to that folder, as "../index.htm" from
// blog/ shows, while lone files are linked by name. index.html and about.html are expected before
// the blog pages, although ScanPaths gets them after it. notes.txt adds nothing, and the missing
// page adds one to the unreadable count.
TEST(SiteScanTest, PickedFilesAndFoldersComeInTheScansOrder) {
    const FixtureSite fixture;
    SiteScanner scanner("../");
    scanner.ScanPaths({fixture.Site() + "/blog/", fixture.Site() + "/notes.txt",
                       fixture.Site() + "/about.html", fixture.Site() + "/index.html",
                       fixture.Parent() + "missing.html"});
    EXPECT_EQ(scanner.Pages(),
              (std::vector<SitePage>{{"../index.html", FixtureSitePages()[0].caption},
                                     {"../about.html", "About us"},
                                     {"../index.htm", "The Blog"},
                                     {"../2024/post.shtml", "post"},
                                     {"../Old%20Post%20%231.html", "Old post number one"}}));
    EXPECT_EQ(scanner.UnreadableCount(), 1);  // the missing page
}

// Letters, digits, "/" and the marks kept in the cases stay as they are. Every other byte becomes
// "%" and two upper-case hex digits, each byte of a multi-byte character separately: a blank gives
// %20, '#' gives %23 and '%' gives %25. A ':' is encoded only before the first "/", so
// "col:on/a:b.html" gives "col%3Aon/a:b.html".
TEST(PageLinkTest, EncodesWhatALinkCannotHold) {
    const struct {
        const char* path;
        const char* link;
    } cases[] = {
        {"a/b-c_d.e~f.html", "a/b-c_d.e~f.html"},
        {"with blank.html", "with%20blank.html"},
        {"q?x#y%z.html", "q%3Fx%23y%25z.html"},
        {"a=b&c'd\"e.html", "a%3Db%26c%27d%22e.html"},
        {"caf\xC3\xA9.html", "caf%C3%A9.html"},
        {"tab\there\\x.html", "tab%09here%5Cx.html"},
        {"keep!$()*+,;@.html", "keep!$()*+,;@.html"},
        // A ":" before the first "/" would make a scheme: "javascript:..." must stay a path.
        {"javascript:alert(1)+[].html", "javascript%3Aalert(1)+%5B%5D.html"},
        {"col:on/a:b.html", "col%3Aon/a:b.html"},
    };
    for (const auto& c : cases) {
        // The same path is checked with a "../" prefix and with none; the prefix must be put
        // before the link unchanged.
        EXPECT_EQ(PageLink("../", c.path), std::string("../") + c.link) << c.path;
        EXPECT_EQ(PageLink("", c.path), c.link) << c.path;
    }
}

// The extensions html, htm, shtml and xhtml count in any case. A bare extension, a name that is
// only ".html", a trailing "~" and a further extension such as ".bak" do not.
TEST(PageNameTest, WebPagesByExtensionInAnyCase) {
    for (const char* name : {"a.html", "b.HTM", "c.Shtml", "d.xhtml", "index.HTML"}) {
        EXPECT_TRUE(IsWebPageName(name)) << name;
    }
    for (const char* name : {"a.txt", "html", ".html", "a.html~", "a.xml", "a.html.bak"}) {
        EXPECT_FALSE(IsWebPageName(name)) << name;
    }
}

// Captions as a browser shows the page's title, from whole pages in memory.
TEST(PageSummaryTest, CaptionIsWhatABrowserShowsAsTheTitle) {
    // Each case gives a page, the caption it must give, and a name that gtest prints on failure.
    // References are decoded and the text is then written as HTML again, so "&lt;" stays,
    // "&amp;amp;" stays, an unknown "&xyz;" and a bare "&" in "R&D" become "&amp;...", and numbers
    // past U+10FFFF give U+FFFD. The encoding comes from a byte-order mark, a meta charset or an
    // http-equiv content type. Undeclared bytes that are not valid UTF-8 are read as Windows-1252,
    // and an unknown label is read as UTF-8. A missing or blank title falls back to the first
    // heading.
    const struct {
        const char* name;
        std::string page;
        std::string caption;
    } cases[] = {
        {"plain", "<title>Hello</title>", "Hello"},
        {"whitespace runs", "<title> \t A \n\n  b \f</title>", "A b"},
        {"references decoded, then written as HTML",
         "<title>&lt;i&gt; &amp;amp; &copy; &#8364; &#x1F600; &xyz; R&D</title>",
         "&lt;i&gt; &amp;amp; \xC2\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 &amp;xyz; R&amp;D"},
        {"references past U+10FFFF, however many digits, read as U+FFFD",
         "<title>&#x110000; &#xCCCCCCCCCCCCCCC0; &#x80000000 &#4294967295;x &#99999999999a</title>",
         "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBDx \xEF\xBF\xBD"
         "a"},
        {"up to U+10FFFF, leading zeros aside, they stay as they are",
         "<title>&#x10FFFF; &#1114111; &#x00000000000041; &#1114112;</title>",
         "\xF4\x8F\xBF\xBF \xF4\x8F\xBF\xBF A \xEF\xBF\xBD"},
        {"and so in a page of legacy bytes",
         "<meta charset=windows-1252><title>\xE9&#xCCCCCCCCCCCCCCC0;</title>",
         "\xC3\xA9\xEF\xBF\xBD"},
        {"no-break space kept", "<title>a&nbsp;b</title>",
         "a\xC2\xA0"
         "b"},
        {"markup inside a title is text", "<title>a <b>b</b></title>", "a &lt;b&gt;b&lt;/b&gt;"},
        {"missing end tag runs to the end", "<title>Cut\noff", "Cut off"},
        {"comment and script hold no title",
         "<!-- <title>x</title> --><script>'<title>y</title>'</script><title>z</title>", "z"},
        {"title in the body counts", "<body><p>Text</p><title>Late</title></body>", "Late"},
        {"first title wins", "<title>One</title><title>Two</title>", "One"},
        {"svg title is no page title",
         "<body><svg><title>Icon</title></svg><h1>Heading</h1></body>", "Heading"},
        {"template content is no part of the page",
         "<template><title>T</title></template><h1>H</h1>", "H"},
        {"empty title falls back to the heading", "<title>  </title><h1>Head</h1>", "Head"},
        {"heading text through its elements", "<h1>The <em>new</em>\n<a href=x>site</a></h1>",
         "The new site"},
        {"neither", "<p>Nothing</p>", ""},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF<title>Marked</title>", "Marked"},
        {"UTF-16 big-endian byte-order mark",
         std::string("\xFE\xFF\0<\0t\0i\0t\0l\0e\0>\0\xE9\0!", 20), "\xC3\xA9!"},
        {"meta charset", "<meta charset=\"windows-1252\"><title>\x80 5</title>", "\xE2\x82\xAC 5"},
        {"http-equiv charset",
         "<meta http-equiv=content-type content='text/html;charset=\"ISO-8859-15\"'>"
         "<title>\xA4</title>",
         "\xE2\x82\xAC"},
        {"latin1 label means Windows-1252", "<meta charset=latin1><title>\x93q\x94</title>",
         "\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"legacy bytes with references",
         "<meta charset=windows-1252><title>\xE9&amp;&eacute;</title>", "\xC3\xA9&amp;\xC3\xA9"},
        {"undeclared invalid UTF-8 is Windows-1252", "<title>na\xEFve</title>", "na\xC3\xAFve"},
        {"undeclared valid UTF-8 stays", "<title>na\xC3\xAFve</title>", "na\xC3\xAFve"},
        {"unknown charset reads as UTF-8", "<meta charset=x-nothing><title>ok</title>", "ok"},
    };
    // One reader serves every case, so the test also checks that a summary does not depend on the
    // pages summarized before it.
    PageReader reader;
    for (const auto& c : cases) {
        EXPECT_EQ(reader.Summarize(c.page).caption, c.caption) << c.name;
    }
}

// A robots meta whose content lists noindex or none sets noindex, matched in any case and within a
// comma list. A meta for googlebot, a description or "index, follow" does not set it.
TEST(PageSummaryTest, RobotsNoIndex) {
    const struct {
        std::string page;
        bool noindex;
    } cases[] = {
        {"<meta name=robots content=noindex>", true},
        {"<meta name=\"Robots\" content=\"NOFOLLOW, NoIndex\">", true},
        {"<meta name=robots content=none>", true},
        {"<meta name=robots content=\"index, follow\">", false},
        {"<meta name=googlebot content=noindex>", false},
        {"<meta name=description content=noindex>", false},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // Each fragment is wrapped in a head with a title after it, so that only the meta decides
        // noindex.
        EXPECT_EQ(reader.Summarize("<head>" + c.page + "<title>t</title></head>").noindex,
                  c.noindex)
            << c.page;
    }
}

// Pages read from files, where only their beginning may be read: the result must be the same
// as for the whole page.
TEST(PageSummaryTest, PagesReadInPartGiveTheWholePagesCaption) {
    // ReadPage may read only the start of a file. The filler pushes the title, the meta or the
    // heading far from the start, and the results must match those for the whole page. A "</head>"
    // inside a script or a comment must not end the head. A robots meta just after "</head>" still
    // counts, and a page with no "</head>" is still read.
    const TempFolder dir;
    // 20000 bytes of 'x', long enough that what follows it lies beyond a short first read.
    const std::string filler(20000, 'x');
    const struct {
        const char* name;
        std::string page;
        std::string caption;
        bool noindex;
    } cases[] = {
        {"title early, body long", "<head><title>Early</title></head><body>" + filler, "Early",
         false},
        {"long head before the title",
         "<head><style>" + filler + "</style><title>After style</title></head>", "After style",
         false},
        {"noindex after the title",
         "<head><title>T</title><script>" + filler +
             "</script><meta name=robots content=noindex></head>",
         "T", true},
        {"heading after long text", "<body><p>" + filler + "</p><h1>Far down</h1>", "Far down",
         false},
        {"title cut by the first read", "<head><title>" + filler + "</title>",
         ShortenedText(filler, kMaxCaptionCharacters), false},
        {"end of head inside a script",
         "<head><script>var s = '</head><body>';</script>" + filler + "<title>Real</title></head>",
         "Real", false},
        {"end of head inside a comment",
         "<head><!-- </head> --><meta name=robots content=noindex><title>T</title></head>" + filler,
         "T", true},
        {"empty title, heading after the head",
         "<head><title> </title></head><body><p>" + filler + "</p><h1>Heading</h1>", "Heading",
         false},
        {"noindex moved into the head from after its end",
         "<head><title>T</title></head>\n<meta name=robots content=noindex><body>" + filler, "T",
         true},
        {"no end of head at all", "<title>Only</title><p>" + filler, "Only", false},
        // An undeclared encoding is judged on the part read: head and title.
        {"an odd byte beyond the part read",
         "<title>na\xC3\xAFve</title></head><body>" + filler + "\xEF</body>", "na\xC3\xAFve",
         false},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // The same page.html is written again for each case.
        PutFile(dir / "page.html", c.page);
        const PageSummary summary = reader.ReadPage(dir / "page.html");
        EXPECT_EQ(summary.caption, c.caption) << c.name;
        EXPECT_EQ(summary.noindex, c.noindex) << c.name;
    }
    // A missing file throws the same "Cannot open file" message as a scan of a missing folder.
    EXPECT_EQ(MessageOf([&] { reader.ReadPage(dir / "none.html"); }),
              "Cannot open file \"" + dir.path() + "none.html\". No such file or directory");
}

// New pages are written as "link=caption" after the last line that is neither "" nor "="; blank
// lines before that line are kept. A list holding only "=" counts as empty and is replaced. A link
// met twice in the input is added once, with its first caption. A link already in the list is left
// out, and the old line keeps its caption. The change listener must fire once per call, however
// many lines are added.
TEST(AddPagesToListTest, PagesGoAfterTheLastItemThatIsNotBlank) {
    const struct {
        const char* name;
        LineList before;
        LineList after;
    } cases[] = {
        {"after the items", {"a=A", "b=B"}, {"a=A", "b=B", "x=X", "y=Y"}},
        {"trailing blanks make way",
         {"a=A", "", "=", "b=B", "=", ""},
         {"a=A", "", "=", "b=B", "x=X", "y=Y"}},
        {"cleared list", {"="}, {"x=X", "y=Y"}},
        {"empty list", {}, {"x=X", "y=Y"}},
        {"links held already are left out",
         {"y=Old caption", "a=A"},
         {"y=Old caption", "a=A", "x=X"}},
    };
    for (const auto& c : cases) {
        ItemList list;
        list.SetItemLines(c.before);
        int changes = 0;
        list.SetChangeListener([&] { ++changes; });
        // "x" comes twice, so only "x=X" may be added.
        AddPagesToList(list, {{"x", "X"}, {"y", "Y"}, {"x", "Duplicate"}});
        EXPECT_EQ(list.ItemLines(), c.after) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
    }
}

// Of b and d, only d is new, so added is 1 and already_listed is 1. The cursor placed before the
// call must stay where it was, and no selection may be reported.
TEST(AddPagesToListTest, CountsAndCursorAsAddItemLeavesThem) {
    ItemList list;
    list.SetItemLines({"a=A", "b=B", "c=C"});
    // Puts the cursor on row 2 so that the check after the add shows the add left it there.
    list.MoveRequest(Column::kCaption, 2);
    int selections = 0;
    list.SetSelectionHandler([&](Column, int, bool&) { ++selections; });
    const PagesAdded added = AddPagesToList(list, {{"b", "B again"}, {"d", "D"}});
    EXPECT_EQ(added.added, 1);
    EXPECT_EQ(added.already_listed, 1);
    EXPECT_EQ(list.CursorRow(), 2);
    EXPECT_EQ(selections, 0);

    int changes = 0;
    list.SetChangeListener([&] { ++changes; });
    // A call that adds nothing must not fire the change listener.
    EXPECT_EQ(AddPagesToList(list, {{"a", "A"}}).already_listed, 1);
    EXPECT_EQ(changes, 0);
}

// A prefix holding "=" (a query string) goes into the list as any typed link does: as "&#61;",
// so that the line's first "=" still ends the link.
TEST(AddPagesToListTest, AnEqualsSignOfThePrefixIsKeptAsTheListKeepsIt) {
    // The list holds "=" in a link as "&#61;", so the first "=" of a line still ends the link.
    // AddPagesToList writes a page's link the same way before comparing it, so "p=a.html" is found
    // as already listed. CellText counts rows from 1 here: row 2 is the added line. TypedLink
    // turns "&#61;" back into "=".
    ItemList list;
    list.SetItemLines({"https://example.com/view?p&#61;a.html=Listed"});
    const PagesAdded added = AddPagesToList(list, {{"https://example.com/view?p=a.html", "A"},
                                                   {"https://example.com/view?p=b.html", "B"}});
    EXPECT_EQ(added.already_listed, 1);
    EXPECT_EQ(list.ItemLines(), (LineList{"https://example.com/view?p&#61;a.html=Listed",
                                          "https://example.com/view?p&#61;b.html=B"}));
    EXPECT_EQ(list.CellText(Column::kCaption, 2), "B");
    EXPECT_EQ(ItemList::TypedLink(list.CellText(Column::kLink, 2)),
              "https://example.com/view?p=b.html");
}

// Pages made to break a scan: each is skipped, named with what is wrong, and counted, in a
// moment and without a crash; the pages beside them are read.
TEST(SiteScanTest, PagesOverTheLimitsAreSkippedAndNamed) {
    // Each page either nests elements more than 512 deep, which makes it skipped, or stays within
    // that limit and is read. Pages a and b nest unclosed span and div elements by the tens of
    // thousands. In f, the "<div/>" elements nest just as "<div>" would, so 1000 of them pass the
    // limit. In c the svg paths close themselves, in d each "<p>" closes the one before, and in e
    // the divs are script text. In g the 2000 divs close, and the 500 nested "b" elements stay
    // under 512. Each skip is named in SkippedPages and counted as unreadable.
    const TempFolder dir;
    // Builds `piece` repeated `times` times, reserving the whole size first.
    const auto repeated = [](std::string_view piece, std::size_t times) {
        std::string text;
        text.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    // Endings of the skip messages; each is preceded by the quoted path and "elements nested " or
    // ": ".
    const std::string too_deep = "more than 512 deep";
    const std::string too_long = "more than 4 MiB to parse before its caption";
    const struct {
        const char* name;
        std::string page;
        std::string why;  // "" when the page is read
    } cases[] = {
        {"a.html", "<h1>" + repeated("<span>", 80'000) + "x</h1>", too_deep},
        {"b.html", "<body>" + repeated("<div>", 200'000), too_deep},
        {"c.html", "<svg>" + repeated("<path d='M0 0'/>", 2'000) + "</svg><h1>Icons</h1>", ""},
        {"d.html", repeated("<p>para", 2'000) + "<h1>Paragraphs</h1>", ""},
        {"e.html", "<body><script>" + repeated("'<div>' + ", 2'000) + "''</script><h1>Script</h1>",
         ""},
        {"f.html", "<svg>" + repeated("<div/>", 1'000), too_deep},
        {"g.html", repeated("<div>x</div>", 2'000) + "<h1>" + repeated("<b>", 500) + "Deep</h1>",
         ""},
    };
    for (const auto& c : cases) {
        PutFile(dir / c.name, c.page);
    }
    // 64 MiB without a "<": no title, no head, and no end of it (a sparse file of zeros).
    {
        // The file is written empty and then extended to 64 << 20 = 67,108,864 zero bytes, none of
        // them a "<".
        PutFile(dir / "h.html", "");
        std::filesystem::resize_file(dir / "h.html", std::size_t{64} << 20);
    }
    SiteScanner scanner("");
    scanner.ScanFolder(dir.path());
    std::vector<std::string> expected_skips;
    std::vector<SitePage> expected_pages;
    for (const auto& c : cases) {
        if (c.why.empty()) {
            // With an empty prefix, a read page's link is its file name. Its caption is checked
            // from `captions` below.
            expected_pages.push_back({c.name, std::string()});
        } else {
            expected_skips.push_back("Skipped page \"" + dir / c.name + "\": elements nested " +
                                     c.why);
        }
    }
    // h.html is expected as the last skip, after the pages a to g, in the order of their names.
    expected_skips.push_back("Skipped page \"" + dir / "h.html" + "\": " + too_long);
    EXPECT_EQ(scanner.SkippedPages(), expected_skips);
    EXPECT_EQ(scanner.UnreadableCount(), static_cast<int>(expected_skips.size()));
    ASSERT_EQ(scanner.Pages().size(), expected_pages.size());
    // The captions of the readable cases c, d, e and g, in that order.
    const char* captions[] = {"Icons", "Paragraphs", "Script", "Deep"};
    for (std::size_t i = 0; i < expected_pages.size(); ++i) {
        EXPECT_EQ(scanner.Pages()[i].link, expected_pages[i].link);
        EXPECT_EQ(scanner.Pages()[i].caption, captions[i]);
    }
}

// A caption is cut to a few hundred characters, with "…", at a character's boundary and before
// its references are written.
TEST(PageSummaryTest, LongCaptionsAreCutWithAnEllipsis) {
    // Captions are cut to 300 characters, counted as characters rather than bytes, with the
    // ellipsis after them. The 400 two-byte characters give 300 of them, which is 600 bytes.
    // Counting is done on the decoded text. In "xxx & more" the 300th character is the blank, and
    // it is not kept before the ellipsis. In the "&amp;" case, 296 'x', a blank and three '&' make
    // 300, and those three are then written as "&amp;". A title of exactly 300 characters is not
    // cut.
    PageReader reader;
    const std::string title(100'000, 'a');
    EXPECT_EQ(reader.Summarize("<title>" + title + "</title>").caption,
              std::string(300, 'a') + "\xE2\x80\xA6");
    std::string accented;
    for (int i = 0; i < 400; ++i) {
        accented += "\xC3\xA9";
    }
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        expected += "\xC3\xA9";
    }
    EXPECT_EQ(reader.Summarize("<h1>" + accented + "</h1>").caption, expected + "\xE2\x80\xA6");
    EXPECT_EQ(reader.Summarize("<title>" + std::string(299, 'x') + " & more</title>").caption,
              std::string(299, 'x') + "\xE2\x80\xA6");
    EXPECT_EQ(reader.Summarize("<title>" + std::string(296, 'x') + " &amp;&amp;&amp;&amp;</title>")
                  .caption,
              std::string(296, 'x') + " &amp;&amp;&amp;\xE2\x80\xA6");
    EXPECT_EQ(reader.Summarize("<title>" + std::string(300, 'x') + "</title>").caption,
              std::string(300, 'x'));
}

// The brace pairs give added and then already_listed. One page reads "page"; 0 and above 1 read
// "pages". Each nonzero skip count adds a clause: the two are joined by "and", with "was" for 1
// and "were" for more.
TEST(ScanReportTextTest, SaysWhatWasAddedAndSkipped) {
    const struct {
        PagesAdded added;
        int unreadable;
        const char* text;
    } cases[] = {
        {{12, 0}, 0, "Added 12 pages."},
        {{1, 0}, 0, "Added 1 page."},
        {{0, 0}, 0, "Added 0 pages."},
        {{12, 0}, 2, "Added 12 pages; skipped 2 that could not be read."},
        {{3, 1}, 0, "Added 3 pages; skipped 1 that was already in the list."},
        {{0, 4},
         1,
         "Added 0 pages; skipped 4 that were already in the list and 1 that could not be read."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanReportText(c.added, c.unreadable), c.text);
    }
}

}  // namespace
}  // namespace tolvane
