/*
 * Picks the folder a list's relative links are resolved from. It builds the candidate folders,
 * samples the list's first relative links, and keeps the candidate from which the most of them
 * name an existing local page.
 */
#include "core/fulltext/link_folders.h"

#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/fulltext/local_pages.h"

namespace tolvane {

std::vector<std::string> LinkFolderCandidates(const std::string& list_file) {
    return LinkFolderCandidatesIn(TrimToFolder(AbsolutePath(list_file)));
}

std::vector<std::string> LinkFolderCandidatesIn(const std::string& folder) {
    return {folder + std::string(kExportFolderName) + "/", folder};
}

std::optional<FoundLinkFolder> FindLinkFolder(const ItemList& items,
                                              const std::vector<std::string>& candidates,
                                              int most_links) {
    std::vector<std::string_view> links;
    // Items count from 1. Only relative links count toward most_links, so a list holding no
    // relative link is read to its last item.
    for (int item = 1; item <= items.ItemCount() && static_cast<int>(links.size()) < most_links;
         ++item) {
        const std::string_view link = items.CellsOfItem(item).link;
        if (IsRelativePathLink(link)) {
            links.push_back(link);
        }
    }
    std::optional<FoundLinkFolder> best;
    for (const std::string& folder : candidates) {
        FoundLinkFolder found{folder, 0, static_cast<int>(links.size())};
        for (const std::string_view link : links) {
            found.pages_found += LocalPagePath(link, folder) ? 1 : 0;
        }
        // A strict greater-than keeps the earlier candidate on a tie, and a count of 0 is never
        // kept, so a most_links of 0 or less gives none.
        if (found.pages_found > 0 && (!best || found.pages_found > best->pages_found)) {
            best = found;
        }
    }
    return best;
}

}  // namespace tolvane
