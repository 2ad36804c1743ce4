#include "core/fulltext/local_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/fault_env.h"

namespace tolvane {
namespace {

using testing::PutFile;
using testing::TempFolder;

// A site with its search page written into "site/Tolvane Project/": the links are counted
// from there, as from the page.
class LocalPagesTest : public ::testing::Test {
  protected:
    LocalPagesTest() {
        for (const char* name : {"page.html", "sub/a b.htm", "UPPER.HTML", "doc.txt", "x.shtml",
                                 "y.xhtml", "a=b.html", "a:b.html", "Tolvane Project/index.html",
                                 "Tolvane Project/1x:y.html", "Tolvane Project/\xC3\xA9:x.html"}) {
            std::filesystem::create_directories(std::filesystem::path(Site() + name).parent_path());
            PutFile(Site() + name, "<title>t</title>");
        }
        std::filesystem::create_directories(Site() + "folder.html");
        std::filesystem::create_symlink(Site() + "gone.html", Site() + "dangling.html");
    }

    std::string Site() const { return root_ / "site/"; }
    std::string SearchPage() const { return Site() + "Tolvane Project/"; }
    std::string Canonical(const std::string& name) const {
        return std::filesystem::canonical(Site() + name).string();
    }

    TempFolder root_;
};

TEST_F(LocalPagesTest, NamesTheReadableWebPagesOfRelativeAndFileLinks) {
    const struct {
        std::string link;
        std::optional<std::string> page;  // relative to the site
    } cases[] = {
        {"../page.html", "page.html"},
        {"../page.html#intro", "page.html"},
        {"../page.html?q=1#x", "page.html"},
        {"../sub/a%20b.htm", "sub/a b.htm"},
        {"../sub/a b.htm", "sub/a b.htm"},
        {"../sub/../page.html", "page.html"},
        {"../UPPER.HTML", "UPPER.HTML"},
        {"../x.shtml", "x.shtml"},
        {"../y.xhtml", "y.xhtml"},
        {"../a&#61;b.html", "a=b.html"},  // the list keeps "=" as "&#61;"
        {"../a%3Ab.html", "a:b.html"},    // as the scan writes a ":" of the first segment
        {"index.html", "Tolvane Project/index.html"},
        {"file://" + root_.path() + "site/page.html", "page.html"},
        {"FILE://localhost" + root_.path() + "site/sub/a%20b.htm#top", "sub/a b.htm"},
        // A scheme is an ASCII letter, then letters, digits, "+", "-" or ".", then ":".
        {"1x:y.html", "Tolvane Project/1x:y.html"},
        {"\xC3\xA9:x.html", "Tolvane Project/\xC3\xA9:x.html"},
        {"https://example.com/page.html", std::nullopt},
        {"HTTPS://example.com/page.html", std::nullopt},
        {"x-y.z+1:page.html", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"file://otherhost" + root_.path() + "site/page.html", std::nullopt},
        {"/page.html", std::nullopt},  // a web server takes it from its root
        {root_.path() + "site/page.html", std::nullopt},
        {"../missing.html", std::nullopt},
        {"../folder.html", std::nullopt},
        {"../doc.txt", std::nullopt},
        {"../dangling.html", std::nullopt},  // unreadable
        {"../page.html%00.txt", std::nullopt},
        {"", std::nullopt},
        {"#top", std::nullopt},
        {"?q=x", std::nullopt},
    };
    // The finder that lists each folder once answers as LocalPagePath does, link by link.
    LocalPageFinder finder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::optional<std::string> page = LocalPagePath(c.link, SearchPage());
        if (c.page) {
            EXPECT_EQ(page, Canonical(*c.page));
        } else {
            EXPECT_EQ(page, std::nullopt);
        }
        EXPECT_EQ(finder.PagePath(c.link, SearchPage()), page);
    }
}

// Links into a folder that does not exist, or that holds none of their pages, are answered by
// one listing of that folder; a link to a page there still finds it.
TEST_F(LocalPagesTest, TheFinderAnswersLinksIntoMissingOrPagelessFolders) {
    LocalPageFinder finder;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(
            finder.PagePath("../no-such-folder/p" + std::to_string(i) + ".html", SearchPage()),
            std::nullopt);
        EXPECT_EQ(finder.PagePath("../p" + std::to_string(i) + ".html", SearchPage()),
                  std::nullopt);
    }
    EXPECT_EQ(finder.PagePath("../page.html", SearchPage()), Canonical("page.html"));
}

// The preview counts the links from the export folder of a site that may never have been
// exported: "../page.html" from a folder that does not exist yet names the site's page.
TEST_F(LocalPagesTest, LinksCountFromAFolderThatDoesNotExistYet) {
    EXPECT_EQ(LocalPagePath("../page.html", Site() + "Not Exported Yet/"), Canonical("page.html"));
    EXPECT_EQ(LocalPagePath("../sub/../page.html", Site() + "Not Exported Yet/"),
              Canonical("page.html"));
}

// A page the user may not read is still the page the link names: its reading then fails, and
// the build names it.
TEST_F(LocalPagesTest, AFileWithoutReadRightsIsStillThePageLinked) {
    const std::string locked = Site() + "locked.html";
    PutFile(locked, "x");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const std::string answer = testing::RunUnprivileged(
        [&] { return LocalPagePath("../locked.html", SearchPage()).value_or("none"); });
    EXPECT_EQ(answer, Canonical("locked.html"));
}

}  // namespace
}  // namespace tolvane
