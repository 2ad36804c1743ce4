#include "core/fulltext/page_text_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/fulltext/published_pages.h"
#include "tests/support/fault_env.h"

namespace tolvane {
namespace {

using testing::FolderListing;
using testing::GetFile;
using testing::PutFile;
using testing::TempFolder;

constexpr std::string_view kSite = "/srv/site";

PageText TextSaying(const std::string& words) {
    return PageText{"en",
                    "",
                    {{0, "", "", words, 0}, {2, "Usage", "usage", "more " + words, 3}},
                    "../moved/" + words.substr(0, 8) + ".html"};
}

class PageTextCacheTest : public ::testing::Test {
  protected:
    // Keeps each page's text, as a build would, and saves.
    void Build(const std::vector<std::pair<std::string, std::string>>& pages) {
        PageTextCache cache(cache_folder_, std::string(kSite));
        for (const auto& [path, bytes] : pages) {
            cache.Keep(path, FingerprintOf(bytes), TextSaying(bytes));
        }
        cache.Save();
    }
    std::optional<PageText> Found(const std::string& path, const std::string& bytes) {
        const PageTextCache cache(cache_folder_, std::string(kSite));
        return cache.Find(path, FingerprintOf(bytes));
    }
    std::string CacheFile() const {
        return PageTextCache(cache_folder_, std::string(kSite)).FilePath();
    }

    TempFolder temp_;
    std::string cache_folder_ = temp_ / "cache/tolvane/";
};

// A page is found by its path and its bytes: the same bytes give the text kept, other bytes or
// another path nothing; another site has a cache of its own.
TEST_F(PageTextCacheTest, APageIsFoundByItsPathAndItsBytes) {
    Build({{"/srv/site/a.html", "alpha page"}, {"/srv/site/b.html", "beta page"}});
    EXPECT_EQ(Found("/srv/site/a.html", "alpha page"), TextSaying("alpha page"));
    EXPECT_EQ(Found("/srv/site/b.html", "beta page"), TextSaying("beta page"));
    EXPECT_EQ(Found("/srv/site/a.html", "alpha pagE"), std::nullopt);   // same size
    EXPECT_EQ(Found("/srv/site/a.html", "alpha page!"), std::nullopt);  // grown
    EXPECT_EQ(Found("/srv/site/c.html", "alpha page"), std::nullopt);
    const PageTextCache other(cache_folder_, "/srv/other");
    EXPECT_NE(other.FilePath(), CacheFile());
    EXPECT_EQ(other.FormerPageCount(), 0u);
}

// The file holds the last build's pages alone; a build that is not saved leaves the former file
// as it was, and no file of its own.
TEST_F(PageTextCacheTest, HoldsTheLastSavedBuildsPagesAlone) {
    Build({{"/srv/site/a.html", "alpha"}, {"/srv/site/b.html", "beta"}});
    Build({{"/srv/site/b.html", "beta"}});
    EXPECT_EQ(Found("/srv/site/a.html", "alpha"), std::nullopt);
    EXPECT_EQ(Found("/srv/site/b.html", "beta"), TextSaying("beta"));
    {
        PageTextCache unsaved(cache_folder_, std::string(kSite));
        unsaved.Keep("/srv/site/c.html", FingerprintOf("gamma"), TextSaying("gamma"));
    }
    EXPECT_EQ(Found("/srv/site/b.html", "beta"), TextSaying("beta"));
    const std::string file = CacheFile();
    EXPECT_EQ(FolderListing(cache_folder_ + "page-texts/"), file.substr(file.rfind('/') + 1));
}

// The texts may be those of pages the site does not publish: only the user may read them.
TEST_F(PageTextCacheTest, OnlyItsUserMayReadTheCache) {
    Build({{"/srv/site/a.html", "alpha"}});
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(::stat((cache_folder_ + "page-texts").c_str(), &folder), 0);
    ASSERT_EQ(::stat(CacheFile().c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

// Whatever is wrong with the file, the cache answers nothing from it, or nothing for the record
// that is damaged, and never fails.
TEST_F(PageTextCacheTest, ADamagedFileIsAnEmptyCache) {
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"/srv/site/a.html", "alpha alpha alpha"}, {"/srv/site/b.html", "beta beta beta"}};
    Build(pages);
    const std::string good = GetFile(CacheFile());
    const std::size_t a_record = good.find("/srv/site/a.html");
    const std::size_t b_text = good.find("more beta");
    const std::size_t directory = good.rfind("/srv/site/a.html");
    ASSERT_NE(b_text, std::string::npos);
    const auto flipped = [&](std::size_t at) {
        std::string bytes = good;
        bytes[at] ^= 0x20;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool a_found;
        bool b_found;
    } cases[] = {
        {"intact", good, true, true},
        {"empty", "", false, false},
        {"cut short", good.substr(0, good.size() - 3), false, false},
        {"cut in the records", good.substr(0, b_text), false, false},
        {"another program's reading rules", flipped(30), false, false},
        {"a byte of b's record changed", flipped(b_text), true, false},
        {"a byte of a's path in its record", flipped(a_record + 3), false, true},
        {"a byte of the directory changed", flipped(directory + 3), false, false},
        {"the end mark changed", flipped(good.size() - 2), false, false},
        {"something else", std::string(4096, 'x'), false, false},
    };
    for (const Case& c : cases) {
        PutFile(CacheFile(), c.bytes);
        EXPECT_EQ(Found(pages[0].first, pages[0].second).has_value(), c.a_found) << c.name;
        EXPECT_EQ(Found(pages[1].first, pages[1].second).has_value(), c.b_found) << c.name;
    }
    std::filesystem::remove(CacheFile());
    std::filesystem::create_directory(CacheFile());
    EXPECT_EQ(Found(pages[0].first, pages[0].second), std::nullopt) << "a folder";
}

// A cache folder that cannot be made (a file in its place) only means no cache.
TEST_F(PageTextCacheTest, ACacheThatCannotBeWrittenIsNoCache) {
    PutFile(temp_ / "cache", "a file, not a folder");
    PageTextCache cache(cache_folder_, std::string(kSite));
    cache.Keep("/srv/site/a.html", FingerprintOf("alpha"), TextSaying("alpha"));
    cache.Save();
    EXPECT_EQ(Found("/srv/site/a.html", "alpha"), std::nullopt);
}

// The site's readers take a page's text from the cache while its bytes are the same, and read
// it again once they change; every page they read is kept.
TEST_F(PageTextCacheTest, SiteReadersParseOnlyPagesWhoseBytesChanged) {
    const std::string path = temp_ / "page.html";
    const auto read_page = [&] {
        PageTextCache cache(cache_folder_, std::string(kSite));
        const PageTextReader reader = SitePageReaders(&cache)();
        const PageText text = reader({1, path, *IdentityOfFile(path)});
        cache.Save();
        return text;
    };
    PutFile(path, "<title>T</title><p>first words</p>");
    ASSERT_EQ(read_page().sections.at(0).text, "first words");
    // The cache's record stands in for the page while its bytes are the same...
    Build({{path, "<title>T</title><p>first words</p>"}});
    EXPECT_EQ(read_page(), TextSaying("<title>T</title><p>first words</p>"));
    // ...and no longer once they change, the same size as before.
    PutFile(path, "<title>T</title><p>other words</p>");
    EXPECT_EQ(read_page().sections.at(0).text, "other words");
    EXPECT_EQ(Found(path, "<title>T</title><p>other words</p>")->sections.at(0).text,
              "other words");
}

}  // namespace
}  // namespace tolvane
