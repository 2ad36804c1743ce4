/*
 * Tests PageReader, which turns a page file (ReadText, ReadTextToFirstH1) or page bytes (TextOf)
 * into a PageText. A PageText holds a language, a description, the address the page refers to, and
 * sections with level, heading, id, text and link bytes. The cases settle which element is the
 * main content, what is never read, which inline styles hide, where a section's id comes from, how
 * encodings are decoded, and the limits on sizes and nesting. Outline flattens the sections into
 * one string, so that most cases compare a single value.
 */
#include "core/site/page_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/site/page_reader.h"
#include "tests/support/fault_env.h"
#include "tests/support/site_fixture.h"

namespace tolvane {

// Lets gtest print a PageSection when a comparison fails. It sits in namespace tolvane so that
// argument-dependent lookup finds it; link_bytes is not printed.
void PrintTo(const PageSection& section, std::ostream* out) {
    *out << "{" << section.level << " \"" << section.heading << "\" #" << section.id << " \""
         << section.text << "\"}";
}

namespace {

using testing::FixtureSite;
using testing::MessageOf;
using testing::PutFile;
using testing::TempFolder;

// The page's sections in one line: "heading: text" for each, joined with " | "; "text" alone
// for section 0.
std::string Outline(const PageText& text) {
    // Section 0 has level 0 and shows as its text alone, so an outline that begins with " | "
    // means section 0 was empty. A headed section shows as "h<level>#<id> <heading>: <text>", so
    // "h2# " has no id and ": " at the end has no text.
    std::string outline;
    for (const PageSection& section : text.sections) {
        // Comparing addresses puts the separator before every section except the first.
        if (&section != &text.sections.front()) {
            outline += " | ";
        }
        if (section.level > 0) {
            outline += "h" + std::to_string(section.level) + "#" + section.id + " " +
                       section.heading + ": ";
        }
        outline += section.text;
    }
    return outline;
}

// A documentation generator's page: the main content marked with role="main", the three kinds
// of section ids, "¶" anchors, and everything a reader never sees.
TEST(PageTextTest, FixtureGuidePageGivesItsSectionsLanguageAndDescription) {
    const FixtureSite fixture;
    PageReader reader;
    // ReadText reads from disk; most later tests pass the page bytes to TextOf.
    const PageText text = reader.ReadText(fixture.Site() + "/guide.html");
    EXPECT_EQ(text.lang, "en-GB");
    EXPECT_EQ(text.description, "How the guide is written.");
    // Levels 1 to 3 each take their id a different way, and level 4 has none.
    EXPECT_EQ(text.sections, (std::vector<PageSection>{
                                 {0, "", "", "Before any heading."},
                                 {1, "Style", "style", "Short sentences. One idea each."},
                                 {2, "Word choice", "word-choice", "plain exact"},
                                 {3, "Anchored", "anchor-id", "Text of the anchored section."},
                                 {4, "No id back to the top", "", "Last words."},
                             }));
}

TEST(PageTextTest, FixturePagesWithMainContentAndInALegacyEncoding) {
    const FixtureSite fixture;
    PageReader reader;
    const PageText team = reader.ReadText(fixture.Site() + "/team.html");
    EXPECT_EQ(team.lang, "");
    EXPECT_EQ(team.description, "");
    // The outline begins with " | ", so nothing stood before the first heading.
    EXPECT_EQ(Outline(team), " | h1#team Our team: Five people.");
    // Windows-1252, declared: the text comes out in UTF-8, references decoded.
    EXPECT_EQ(Outline(reader.ReadText(fixture.Site() + "/legacy.html")),
              "Caf\xC3\xA9 au lait, \xE2\x80\x9Cquoted\xE2\x80\x9D \xC3\xA9");
}

// Precedence shown here: <main>, then role=main (trimmed, any case), then a lone <article>. With
// several articles, the body is read without its top-level header, nav, aside and footer. Inside
// <main> those are content; inside an article only header and footer are. A main content marked
// data-tolvane-ignore gives no text at all, and the reader does not fall back to the rest of the
// page.
TEST(PageTextTest, MainContentAndWhatIsLeftOut) {
    const struct {
        const char* name;
        std::string page;
        std::string outline;
    } cases[] = {
        {"<main> first", "<nav>N</nav><div role=main>R</div><article>A</article><main>M</main>",
         "M"},
        {"then role=main", "<article>A</article><div role=\" Main \">R</div>", "R"},
        {"then the only <article>", "<nav>N</nav><article>A</article><p>P</p>", "A"},
        {"two articles: the body without its frame",
         "<header>H</header><article>A</article><nav>N</nav><article>B</article>"
         "<aside>S</aside><footer>F</footer>",
         "A B"},
        {"the frame inside <main> is content", "<main><header>Top</header><p>x</p></main>",
         "Top x"},
        {"an article's own header and footer are content, its nav and aside are not",
         "<header>H</header><article><header>A1</header><nav>N</nav>1<footer>F1</footer>"
         "</article><article><section><header>A2</header><aside>S</aside>2</section></article>",
         "A1 1 F1 A2 2"},
        {"hidden, aria-hidden, display:none",
         "<p hidden>h</p><p aria-hidden=TRUE>a</p><p aria-hidden=false>shown</p>"
         "<p style='color:red;Display :\nNONE'>d</p><p style='display:inline'>inline</p>",
         "shown inline"},
        {"data-tolvane-ignore with all inside, headings too",
         "<p>kept</p><div data-tolvane-ignore><h2>Crumbs</h2><p>x</p></div><p>also</p>",
         "kept also"},
        {"never read",
         "<p>text</p><script>s</script><style>t</style><noscript>n</noscript>"
         "<template><p>t</p></template><svg><text>v</text></svg>",
         "text"},
        {"head and meta", "<head><title>T</title><meta name=description content=D></head>x", "x"},
        {"words: blocks separate, inline elements do not",
         "<p>a</p><p>b</p>c<b>d</b>e<br>f<table><tr><td>g</td><td>h</td></tr></table>"
         "<ul><li>i<li>j</ul>",
         "a b cde f g h i j"},
        {"whitespace runs collapse", "  \n a \t\f b \r\n ", "a b"},
        {"references decoded, no-break space kept", "&lt;x&gt; &amp; a&nbsp;b",
         "<x> & a\xC2\xA0"
         "b"},
        {"a main content marked to leave out", "<main data-tolvane-ignore>m</main><p>p</p>", ""},
        {"an empty page", "", ""},
    };
    // One reader serves every case, so nothing left from one page may change the next.
    PageReader reader;
    for (const auto& c : cases) {
        EXPECT_EQ(Outline(reader.TextOf(c.page)), c.outline) << c.name;
    }
}

// An inline style hides an element as a browser reads it: its last `display` or `visibility`
// declaration counts, whatever the case, spacing, comments or "!important".
TEST(PageTextTest, InlineStylesThatHide) {
    const struct {
        std::string style;
        bool hides;
    } cases[] = {
        {"display:none", true},
        {"DISPLAY : NONE", true},
        {" display:\n\tnone ; ", true},
        {"display:/**/none", true},
        {"display/* a; b */:none/**/", true},
        {"display:none!important", true},
        {"display: none ! IMPORTANT", true},
        {"visibility:hidden", true},
        {"Visibility: Collapse", true},
        {"color:red;visibility:hidden;margin:0", true},
        {"display:block;display:none", true},
        {"display:none !important;display:block", true},
        {"visibility:hidden;visibility:nonsense", true},
        {"display:none;display:", true},
        {"content:\"/*\";display:none;content:\"*/\"", true},
        {"display:block", false},
        {"display:none;display:block", false},
        {"display:block!important;display:none", false},
        {"visibility:visible", false},
        {"visibility:hidden;visibility:visible", false},
        {"visibility:hidden;visibility:inherit", false},
        {"font-family: \"display:none\"", false},
        {"font-family: 'a;display:none'", false},
        {"dis/**/play:none", false},
        {"display:none-ish", false},
        {"--display:none", false},
        {"display none", false},
        {"", false},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // Each double quote is written as &quot;, so the decoded attribute gives back the style
        // exactly.
        std::string attribute;  // the style in double quotes, its own written as references
        for (const char ch : c.style) {
            attribute += ch == '"' ? std::string("&quot;") : std::string(1, ch);
        }
        const std::string page = "<p>a</p><p style=\"" + attribute + "\">x</p><p>b</p>";
        // The paragraphs are blocks, so "a" and "b" stay separate words whether or not x is left
        // out.
        EXPECT_EQ(Outline(reader.TextOf(page)), c.hides ? "a b" : "a x b") << c.style;
    }
}

// visibility:hidden leaves the element in its place, and a part of it may show itself again;
// display:none leaves out all it holds.
TEST(PageTextTest, HiddenVisibilityAndWhatShowsAgain) {
    // A child marked visible undoes visibility:hidden but not display:none. Unseen text still
    // breaks the words around it, so the result is "a c", not "ac". A visible heading inside an
    // unseen part still opens a section, here with empty text.
    const struct {
        const char* name;
        std::string page;
        std::string outline;
    } cases[] = {
        {"a part made visible again is read",
         "<div style=visibility:hidden>h<p style=visibility:visible>v <b>w</b></p>h</div>", "v w"},
        {"and hides again below",
         "<div style=visibility:hidden><p style=visibility:visible>v"
         "<span style=visibility:hidden>h</span>w</p></div>",
         "v w"},
        {"unseen text still parts the words around it", "a<span style=visibility:hidden>b</span>c",
         "a c"},
        {"nothing under display:none shows again",
         "<div style=display:none><p style=visibility:visible>v</p></div>x", "x"},
        {"an unseen heading heads no section", "a<h2 id=h style=visibility:hidden>H</h2>b", "a b"},
        {"a visible heading in an unseen part does",
         "<div style=visibility:hidden>a<h2 id=h style=visibility:visible>H</h2>b</div>",
         " | h2#h H: "},
        {"a link to the heading itself whose words are unseen shows none",
         "<h2 id=a><a href=#a><span style=visibility:hidden>Link</span>\xC2\xB6</a>A</h2>",
         " | h2#a A: "},
    };
    PageReader reader;
    for (const auto& c : cases) {
        EXPECT_EQ(Outline(reader.TextOf(c.page)), c.outline) << c.name;
    }
}

// Where the id comes from, in this order: the heading's own id; an anchor's id or name inside the
// heading; the id of an element the heading starts, even through wrappers, with comments, empty
// elements and whitespace-only anchors ahead of it ignored. A link to the heading's own id is
// removed when it shows only a mark, an icon or hidden words, or comes after the text; it stays
// when it starts the heading with words. A <dt> with an id opens a section at level 7, below every
// heading.
TEST(PageTextTest, SectionsAndTheirIds) {
    const struct {
        const char* name;
        std::string page;
        std::string outline;
    } cases[] = {
        {"text before the first heading is section 0", "intro<h2>A</h2>a<h3>B</h3>b",
         "intro | h2# A: a | h3# B: b"},
        {"the heading's own id", "<h1 id=top>T</h1>", " | h1#top T: "},
        {"the section the heading opens",
         "<section id=s1><h2>S</h2>t</section><div id=d1><h3>D</h3></div>",
         " | h2#s1 S: t | h3#d1 D: "},
        {"empty anchors before the heading aside",
         "<section id=s><span id=label></span><h2>S</h2></section>", " | h2#s S: "},
        {"a heading after other content opens nothing",
         "<section id=s><p>p</p><h2>S</h2></section>", "p | h2# S: "},
        {"an anchor's id or name inside the heading",
         "<h2><a id=a1></a>A</h2><h2><a name=n1>N</a></h2>", " | h2#a1 A:  | h2#n1 N: "},
        {"own id before the section's and the anchor's",
         "<section id=s><h2 id=h><a id=a></a>H</h2></section>", " | h2#h H: "},
        {"an anchor's before the section's", "<section id=s><h2><a id=a></a>H</h2></section>",
         " | h2#a H: "},
        {"the section it starts through wrappers that begin with it, empty elements aside",
         "<section id=s><a id=x> </a><!-- c --><div><div><h2>S</h2></div></div></section>",
         " | h2#s S: "},
        {"the link to the heading itself is left out",
         "<section id=s><h2>Title<a href=#s>\xC2\xB6</a></h2>x</section>", " | h2#s Title: x"},
        {"other links in a heading stay", "<h2 id=h>See <a href=#other>other</a></h2>",
         " | h2#h See other: "},
        {"a link to the heading itself that starts it with words stays",
         "<section id=m><h1><a href=#m><code>json</code></a> \xE2\x80\x94 JSON</h1></section>"
         "<h2 id=u><a href=#u>\xC3\x84</a> und mehr</h2>",
         " | h1#m json \xE2\x80\x94 JSON:  | h2#u \xC3\x84 und mehr: "},
        {"one that shows a mark, an icon or hidden words only, or follows the text, does not",
         "<h2 id=a><a href=#a><svg></svg></a><a href=#a>#</a><a href=#a>\xE2\x80\x8B</a>A</h2>"
         "<h2 id=b><a href=#b><span hidden>Link</span>\xC2\xA7</a>B</h2>"
         "<h2 id=c>C<a href=#c><span class=sr-only>Link to this section</span></a></h2>",
         " | h2#a A:  | h2#b B:  | h2#c C: "},
        {"a hidden heading cuts nothing, but parts words", "a<h2 hidden>H</h2>b", "a b"},
        {"a term defined with an id heads its entry, below the headings",
         "<h2 id=f>Functions</h2><dl><dt id=zip>zip(*it)<a href=#zip>\xC2\xB6</a></dt>"
         "<dd>Iterate in parallel.</dd><dt>a term without id</dt><dd>stays text</dd></dl>",
         " | h2#f Functions:  | h7#zip zip(*it): Iterate in parallel. a term without id stays "
         "text"},
    };
    PageReader reader;
    for (const auto& c : cases) {
        EXPECT_EQ(Outline(reader.TextOf(c.page)), c.outline) << c.name;
    }
}

// A section as DocBook's HTML (docbook-xsl) writes it: the heading in "titlepage" wrappers, with
// `anchor` first inside it; `attributes` of the section's <div>.
std::string DocBookSection(const std::string& attributes, const std::string& anchor,
                           const std::string& heading, const std::string& text) {
    // Nests the heading three wrappers deep, and the text follows it in the same section <div>.
    return "<div class=\"section\"" + attributes +
           "><div class=\"titlepage\"><div><div><h3 class=\"title\">" + anchor + heading +
           "</h3></div></div></div><p>" + text + "</p></div>";
}

// Each of two DocBook sections in a row links to its own heading, whichever way its id is
// written. An XHTML page's <a id="x"/> closes nothing when read as HTML: the parser opens copies
// of it, id and all, in the text after it and in the next heading, before that heading's own.
TEST(PageTextTest, DocBookSectionsLinkToTheirOwnHeadings) {
    // A self-closing <a id="s11"/> stays open when read as HTML, and its copies carry s11 into the
    // following text and the next heading. The second heading must still get s12, or its own
    // section id in the last case, and not the copied s11.
    const struct {
        const char* name;
        std::string first_attributes, first_anchor, second_attributes, second_anchor;
    } cases[] = {
        {"an anchor inside the heading", "", "<a id=\"s11\"></a>", "", "<a id=\"s12\"></a>"},
        {"an XHTML anchor read as HTML", "", "<a id=\"s11\"/>", "", "<a id=\"s12\"/>"},
        {"a named anchor", "", "<a name=\"s11\"></a>", "", "<a name=\"s12\"></a>"},
        {"the section's id", " id=\"s11\"", "", " id=\"s12\"", ""},
        {"the section's id after an XHTML anchor", "", "<a id=\"s11\"/>", " id=\"s12\"", ""},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // Both sections' texts are single words, so any id or text carried across shows in the
        // outline.
        const std::string page =
            DocBookSection(c.first_attributes, c.first_anchor, "2.5.11. Statoverride", "eleven") +
            DocBookSection(c.second_attributes, c.second_anchor, "2.5.12. Divert", "twelve");
        EXPECT_EQ(Outline(reader.TextOf(page)),
                  " | h3#s11 2.5.11. Statoverride: eleven | h3#s12 2.5.12. Divert: twelve")
            << c.name;
    }
}

// A link to an id in the content before a heading would land on the section above it.
TEST(PageTextTest, NoSectionIdFromTheContentBeforeIt) {
    // Ids met before the heading, whether in the section above or in earlier content inside the
    // same wrapper, are not taken. An <img> in a figure counts as content, so the wrapper "f"
    // gives no id.
    const struct {
        const char* name;
        std::string page;
        std::string outline;
    } cases[] = {
        {"PostgreSQL's manual: the id of the section it starts",
         "<div class=\"sect1\" id=\"TUTORIAL-CONCEPTS\"><div class=\"titlepage\"><div><div>"
         "<h2 class=\"title\" style=\"clear: both\">1.2. Concepts</h2></div></div></div>"
         "<p>Tables <a id=\"id-1.4.3.3.2.1\" class=\"indexterm\"></a>of rows.</p>"
         "<div class=\"figure\"><a id=\"FIG-1\"></a><p>Figure</p></div></div>"
         "<div class=\"sect1\" id=\"TUTORIAL-ACCESSDB\"><div class=\"titlepage\"><div><div>"
         "<h2 class=\"title\" style=\"clear: both\">1.4. Accessing a Database</h2></div></div>"
         "</div><p>psql</p></div>",
         " | h2#TUTORIAL-CONCEPTS 1.2. Concepts: Tables of rows. Figure"
         " | h2#TUTORIAL-ACCESSDB 1.4. Accessing a Database: psql"},
        {"an element with an id in the section above",
         "<h2 id=a>A</h2><p id=p3>text</p><h2>B</h2>b", " | h2#a A: text | h2# B: b"},
        {"an XHTML anchor in the text above",
         "<h2 id=a>A</h2><p>See <a id=\"f1\"/>this</p><h2>B</h2>", " | h2#a A: See this | h2# B: "},
        {"a wrapper after other content", "<section id=s><p>p</p><div><h2>B</h2></div></section>",
         "p | h2# B: "},
        {"a wrapper with text before the heading", "<div id=d>intro<h2>B</h2></div>",
         "intro | h2# B: "},
        {"a wrapper with a figure before the heading",
         "<div id=f><figure><img src=f.png></figure><h2>B</h2></div>", " | h2# B: "},
        {"a wrapper with a heading before", "<div id=d><h2>A</h2><h3>B</h3></div>",
         " | h2#d A:  | h3# B: "},
    };
    PageReader reader;
    for (const auto& c : cases) {
        EXPECT_EQ(Outline(reader.TextOf(c.page)), c.outline) << c.name;
    }
}

// How much of a section's text is links: a generated index is nearly all links, prose a little.
TEST(PageTextTest, LinkBytesAreTheSectionTextsBytesInsideLinks) {
    // link_bytes counts bytes of section text inside <a href>. "os.path" is 7 bytes, and "alpha"
    // plus "beta" is 5 + 4 = 9. Links in the heading, and the removed link to the heading itself,
    // add nothing.
    const struct {
        const char* name;
        std::string page;
        std::size_t link_bytes;
    } cases[] = {
        {"prose with a link", "<p>Use <a href=os.html>os.path</a> here</p>", 7},
        {"a list of links", "<ul><li><a href=a>alpha</a><li><a href=b><b>beta</b></a></ul>", 9},
        {"an anchor without href is no link", "<p><a name=n>anchor</a> text</p>", 0},
        {"a link in the heading is the heading's", "<h2><a href=x>Head</a></h2>body", 0},
        {"the link to the heading itself ends there",
         "<section id=s><h2>T<a href=#s>\xC2\xB6</a></h2>after</section>", 0},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // Only the last section is checked: the heading's section, or section 0 when there is no
        // heading.
        EXPECT_EQ(reader.TextOf(c.page).sections.back().link_bytes, c.link_bytes) << c.name;
    }
}

TEST(PageTextTest, LanguageDescriptionAndEncodings) {
    PageReader reader;
    // The meta name matches in any case, the first description wins, and whitespace is collapsed
    // and trimmed from both values.
    const PageText text = reader.TextOf(
        "<html lang=' de '><meta name=Description content=' Eine\n Seite '>"
        "<meta name=description content=second><p>x");
    EXPECT_EQ(text.lang, "de");
    EXPECT_EQ(text.description, "Eine Seite");

    // Every case must come out in UTF-8. Bytes that are not valid UTF-8 and have no declared
    // charset are read as Windows-1252. A UTF-16 little-endian byte-order mark selects that
    // encoding; the string needs its length of 10 because of its NUL bytes.
    const struct {
        const char* name;
        std::string page;
        std::string outline;
    } cases[] = {
        {"declared Windows-1252", "<meta charset=windows-1252><p>\x93q\x94 \x80",
         "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC"},
        {"undeclared invalid UTF-8 is Windows-1252", "<p>na\xEFve", "na\xC3\xAFve"},
        {"UTF-8 stays", "<meta charset=utf-8><p>na\xC3\xAFve", "na\xC3\xAFve"},
        {"UTF-16 little-endian byte-order mark", std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10),
         "\xC3\xA9"},
        {"a reference past U+10FFFF is U+FFFD", "<p>a &#xCCCCCCCCCCCCCCC0; b", "a \xEF\xBF\xBD b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outline(reader.TextOf(c.page)), c.outline) << c.name;
    }
}

// Where a page sends its readers instead of itself: a refresh naming an address, else its
// canonical link, as written.
TEST(PageTextTest, RefersToTheAddressOfARefreshOrACanonicalLink) {
    // In a refresh the delay comes first. The address after it may be preceded by "url=" in any
    // case and spacing, and may be quoted. A delay alone means the page reloads itself, and that
    // refers nowhere. A canonical link is one whose rel list holds "canonical" in any case; its
    // href is trimmed. A refresh wins in either order. An address longer than kMaxReferenceBytes
    // is dropped, not cut.
    const struct {
        const char* name;
        std::string head;
        std::string refers_to;
    } cases[] = {
        {"a refresh", "<meta http-equiv=refresh content='0; url=new/page.html'>", "new/page.html"},
        {"spaces, case and quotes",
         "<meta HTTP-EQUIV=' Refresh ' content='5;URL = \"../a b.html\" '>", "../a b.html"},
        {"a refresh that reloads the page", "<meta http-equiv=refresh content=30>", ""},
        {"an address without url=", "<meta http-equiv=refresh content='0; other.html'>",
         "other.html"},
        {"a canonical link", "<link rel='Canonical' href=' https://example.org/3/os.html '>",
         "https://example.org/3/os.html"},
        {"among other relations", "<link rel='alternate canonical' href=/x.html>", "/x.html"},
        {"a refresh before the canonical link",
         "<link rel=canonical href=self.html><meta http-equiv=refresh content='0;url=next.html'>",
         "next.html"},
        {"neither", "<link rel=stylesheet href=s.css><meta name=description content=d>", ""},
        {"too long to keep whole",
         "<link rel=canonical href='" + std::string(kMaxReferenceBytes + 1, 'a') + "'>", ""},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // Each head goes into a whole document whose body holds some text.
        EXPECT_EQ(reader.TextOf("<html><head>" + c.head + "</head><body><p>x").refers_to,
                  c.refers_to)
            << c.name;
    }
}

// A page cannot put what it likes into the index: its language goes into the manifest every
// search loads, its headings and ids into the text pieces of its results.
TEST(PageTextTest, LanguageOnlyWhenItLooksLikeATag) {
    // A tag is kept only when it is ASCII letters, digits and hyphens, after trimming, and at most
    // kMaxLanguageTagBytes long. A longer one is dropped, not cut, and an underscore, a space, a
    // quote or a non-ASCII byte drops it too.
    const struct {
        std::string lang;
        std::string kept;
    } cases[] = {
        {"en", "en"},
        {" zh-Hant-TW\n", "zh-Hant-TW"},
        {"de-CH-1996", "de-CH-1996"},
        {std::string(kMaxLanguageTagBytes, 'a'), std::string(kMaxLanguageTagBytes, 'a')},
        {std::string(kMaxLanguageTagBytes + 1, 'a'), ""},
        {std::string(3 << 20, 'a'), ""},
        {"en_US", ""},
        {"en US", ""},
        {"fr\"", ""},
        {"\xC3\xA9n", ""},
        {"", ""},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // Only the first 40 bytes of the tag are printed, so the 3 << 20 byte case stays readable.
        EXPECT_EQ(reader.TextOf("<html lang='" + c.lang + "'><p>x").lang, c.kept)
            << c.lang.substr(0, 40);
    }
}

TEST(PageTextTest, SectionIdsHeadingsAndDescriptionAreBounded) {
    // A too-long id is dropped, whichever source it comes from.
    const std::string longest_id(kMaxSectionIdBytes, 'i');
    const std::string too_long_id(kMaxSectionIdBytes + 1, 'i');
    // Headings are cut by characters, not bytes. One over the limit keeps kMaxHeadingCharacters
    // characters and adds an ellipsis.
    const std::string words(kMaxHeadingCharacters, 'w');
    const std::string e_acute = "\xC3\xA9";
    std::string accents;
    for (std::size_t i = 0; i < kMaxHeadingCharacters; ++i) {
        accents += e_acute;
    }
    const std::string ellipsis = "\xE2\x80\xA6";
    // In "a dropped id still tells the heading's own anchor", the self-link is still recognised
    // and removed, so the heading is plain "H".
    const struct {
        const char* name;
        std::string page;
        std::string heading;
        std::string id;
    } cases[] = {
        {"an id at the limit is kept", "<h2 id=" + longest_id + ">H</h2>", "H", longest_id},
        {"a longer one is dropped", "<h2 id=" + too_long_id + ">H</h2>", "H", ""},
        {"from the section it opens", "<section id=" + too_long_id + "><h2>H</h2></section>", "H",
         ""},
        {"from an anchor inside", "<h2><a id=" + too_long_id + "></a>H</h2>", "H", ""},
        {"from a section it starts through wrappers",
         "<div id=" + too_long_id + "><div><h2>H</h2></div></div>", "H", ""},
        {"of a defined term", "<dl><dt id=" + too_long_id + ">f(x)</dt><dd>d</dd></dl>", "f(x)",
         ""},
        {"a dropped id still tells the heading's own anchor",
         "<h2 id=" + too_long_id + ">H<a href=#" + too_long_id + ">\xC2\xB6</a></h2>", "H", ""},
        {"a heading at the limit is whole", "<h2>" + words + "</h2>", words, ""},
        {"one character more is cut", "<h2>" + words + "x</h2>", words + ellipsis, ""},
        {"characters, not bytes", "<h2>" + accents + "</h2>", accents, ""},
        {"a huge one", "<h2>" + std::string(3 << 20, 'w') + "</h2>", words + ellipsis, ""},
    };
    PageReader reader;
    for (const auto& c : cases) {
        // The last section is the one the heading or term opens.
        const PageSection section = reader.TextOf(c.page).sections.back();
        EXPECT_EQ(section.heading, c.heading) << c.name;
        EXPECT_EQ(section.id, c.id) << c.name;
    }

    // A description at the limit stays whole. Adding " more" puts it over the limit, so it is cut
    // back to the limit and an ellipsis is added.
    const std::string description(kMaxDescriptionCharacters, 'd');
    EXPECT_EQ(reader.TextOf("<meta name=description content=" + description + ">").description,
              description);
    EXPECT_EQ(
        reader.TextOf("<meta name=description content='" + description + " more'>").description,
        description + ellipsis);
}

// Read as far as its first <h1>, a page gives the same first <h1> as read whole; it is cut
// there only when its beginning settles the main content (a <main>, or role="main" with no
// <main> after it), else read whole.
TEST(PageTextTest, ReadToTheFirstH1GivesTheWholePagesFirstH1) {
    // Two things are checked: the leading read finds the same first <h1> as the whole read, and it
    // has fewer sections only when the beginning settles the main content. "in <main>" must skip
    // the header's <h1>, and a "</h1" inside a comment must not end the read.
    const TempFolder dir;
    const std::string tail = "<h2>Later</h2><p>more</p></div></main><footer>f</footer>";
    const struct {
        const char* name;
        std::string page;
        bool cut;
    } cases[] = {
        {"in <main>", "<header><h1>Site</h1></header><main><h1>Index – A</h1><p>a</p>" + tail,
         false},
        {"<main> before it", "<main><div><h1>Index – A</h1><p>a</p>" + tail, true},
        {"role=main, no <main>",
         "<div role=main><h1>Index – A</h1><p>a</p><h2>Later</h2><p>b</p></div>", true},
        {"role=main, a <main> after it",
         "<div role=main><h1>Not this</h1></div><main><h1>Index – A</h1></main>", false},
        {"no main content element", "<body><h1>Index – A</h1><p>a</p><article>x</article>", false},
        {"no <h1>", "<main><h2>Only h2</h2><p>a</p></main>", false},
        {"\"</h1\" in a comment first",
         "<main><!-- </h1> --><h2>Two</h2><h1>Index – A</h1><p>a</p>" + tail, false},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "page.html";
        PutFile(path, c.page);
        PageReader reader;
        const PageText whole = reader.ReadText(path);
        // The same reader reads both versions, so the partial read must leave nothing behind for
        // later pages.
        const PageText leading = reader.ReadTextToFirstH1(path);
        const auto first_h1 = [](const PageText& text) {
            for (const PageSection& section : text.sections) {
                if (section.level == 1) {
                    return section.heading;
                }
            }
            return std::string("(none)");
        };
        EXPECT_EQ(first_h1(leading), first_h1(whole)) << c.name;
        // A cut read stops before "Later", so it has fewer sections than the whole page.
        EXPECT_EQ(leading.sections.size() < whole.sections.size(), c.cut) << c.name;
    }
}

// Every error message quotes the page's path.
TEST(PageTextTest, ErrorsNameThePage) {
    const TempFolder dir;
    PageReader reader;
    EXPECT_EQ(MessageOf([&] { reader.ReadText(dir / "none.html"); }),
              "Cannot open file \"" + dir.path() + "none.html\". No such file or directory");

    // "<p>" plus kMaxParsedPageBytes bytes is 3 bytes over the limit.
    PutFile(dir / "big.html", "<p>" + std::string(kMaxParsedPageBytes, 'x'));
    EXPECT_EQ(MessageOf([&] { reader.ReadText(dir / "big.html"); }),
              "Skipped page \"" + dir.path() + "big.html\": more than 4 MiB to parse");
    std::string deep;
    // The loop runs kMaxNestingDepth + 1 times, one <div> deeper than allowed.
    for (int i = 0; i <= kMaxNestingDepth; ++i) {
        deep += "<div>";
    }
    PutFile(dir / "deep.html", deep);
    EXPECT_EQ(MessageOf([&] { reader.ReadText(dir / "deep.html"); }),
              "Skipped page \"" + dir.path() + "deep.html\": elements nested more than 512 deep");
    // TextOf has no file to name, so the test checks only the PageLimitError type.
    EXPECT_THROW(reader.TextOf(deep), PageLimitError);

    // A page just within the limit is read whole, last word and all.
    PutFile(dir / "full.html", "<p>" + std::string(kMaxParsedPageBytes - 8, 'x') + " last");
    // 3 bytes of "<p>", kMaxParsedPageBytes − 8 x's and 5 bytes of " last" make exactly
    // kMaxParsedPageBytes. With no heading, all the text is in section 0.
    EXPECT_TRUE(reader.ReadText(dir / "full.html").sections[0].text.ends_with(" last"));
}

}  // namespace
}  // namespace tolvane
