#include "core/fulltext/link_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fault_env.h"

namespace tolvane {
namespace {

using testing::PutFile;
using testing::TempFolder;

// A list opened later finds its site again: from the export folder beside it (the scan's
// "../" links), else from its own folder; a list whose links name no page there finds none.
TEST(LinkFoldersTest, TheFolderFromWhichTheMostLinksNameAPage) {
    TempFolder root;
    const std::string site = root / "site/";
    std::filesystem::create_directories(site + "docs");
    PutFile(site + "a.html", "a");
    PutFile(site + "docs/b.html", "b");
    const struct {
        std::string list_file;
        std::vector<std::string> lines;
        std::string folder;  // "" for none
        int pages_found;
    } cases[] = {
        {site + "site.til",
         {"../a.html=A", "../docs/b.html=B", "https://x/=X"},
         site + "Tolvane Project/",
         2},
        {site + "site.til", {"a.html=A", "docs/b.html#s=B", "../a.html=Out"}, site, 2},
        {root / "site.til", {"site/a.html=A", "/a.html=Root"}, root.path(), 1},
        {root / "lists/site.til", {"../a.html=A", "missing.html=M"}, "", 0},
        {site + "site.til", {"https://example.com/=Only absolute"}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list_file + " " + c.lines.front());
        ItemList items;
        items.SetItemLines(LineList(c.lines));
        const std::optional<FoundLinkFolder> found =
            FindLinkFolder(items, LinkFolderCandidates(c.list_file));
        if (c.folder.empty()) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->folder, c.folder);
        EXPECT_EQ(found->pages_found, c.pages_found);
    }
}

}  // namespace
}  // namespace tolvane
