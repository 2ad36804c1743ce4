#include "core/fulltext/pointer_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

TEST(PointerPagesTest, TellsWhetherAnAddressNamesAnotherPage) {
    const struct {
        const char* address;
        const char* path;
        bool another;
    } cases[] = {
        // relative addresses, from the page's folder
        {"../ch04-01-ownership.html", "/site/book/second-edition/ch04-01-ownership.html", true},
        {"ch04.html", "/site/book/ch04.html", false},
        {"./ch04.html#intro", "/site/book/ch04.html", false},
        {"../book/ch04.html?x=1", "/site/book/ch04.html", false},
        {"guide/", "/site/guide/index.html", true},
        {"./", "/site/guide/index.html", false},
        {"#top", "/site/a.html", false},
        {"", "/site/a.html", false},
        // a published site's whole addresses: the page's file name; a folder's page is taken
        // for the page itself
        {"https://docs.example.org/3/library/os.html", "/srv/html/library/os.html", false},
        {"https://docs.example.org/3/library/os", "/srv/html/library/os.html", false},
        {"https://example.org/guide/", "/srv/site/guide/index.html", false},
        {"https://example.org/guide", "/srv/site/guide/index.html", false},
        {"/library/os.html", "/srv/html/library/os.html", false},
        {"https://docs.example.org/3/library/sys.html", "/srv/html/library/os.html", true},
        {"https://docs.example.org/3/glossary.html", "/srv/html/glossary.html", false},
        // pages of one name in two folders are not told apart: the published folders' names
        // need not be the site folder's
        {"https://docs.example.org/3/howto/os.html", "/srv/html/library/os.html", false},
        {"https://example.org/", "/srv/site/guide.html", false},
        {"https://docs.example.org/3/", "/srv/html/index.html", false},
        {"https://docs.example.org/3/index.html", "/srv/html/index.html", false},
        // a page whose path is not known: anything it names is another
        {"a.html", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamesAnotherPage(c.address, c.path), c.another)
            << c.address << " from " << c.path;
    }
}

// A page of `words` words of text, opening with `opening` (a stand-in for its hash).
IndexedPage PageOf(std::uint32_t words, std::uint64_t opening, bool refers_elsewhere = false) {
    IndexedPage page;
    page.page_text_words = words;
    page.text_opening = opening;
    page.refers_elsewhere = refers_elsewhere;
    return page;
}

TEST(PointerPagesTest, NamesPagesThatReferElsewhereSayNothingOrOpenAsManyStubsDo) {
    PointerPages pages;
    pages.Add(1, PageOf(400, 1));              // answers
    pages.Add(2, PageOf(400, 2, true));        // a redirect, whatever its text
    pages.Add(3, PageOf(0, 3));                // headings alone
    pages.Add(4, PageOf(kLeastTextWords, 4));  // short, but its own words
    for (int item = 5; item < 5 + kLeastSharedOpenings; ++item) {
        pages.Add(item, PageOf(kMostStubWords, 50));  // stubs that open alike
    }
    pages.Add(10, PageOf(kMostStubWords + 1, 50));  // opens alike, but says more
    pages.Add(11, PageOf(40, 60));                  // two short pages that open alike
    pages.Add(12, PageOf(40, 60));
    EXPECT_EQ(pages.Items(), (std::vector<int>{2, 3, 5, 6, 7}));
}

}  // namespace
}  // namespace tolvane
