#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/items/item_list.h"

namespace tolvane {

// Finding the site again for a list opened from a file: the folder its relative links are
// counted from, so that a preview reads the pages the export would.

// A folder the links were found from, and how many of the links looked at name a page there.
struct FoundLinkFolder {
    std::string folder;  // ends with a separator
    int pages_found = 0;
    int links_looked_at = 0;
};

// The folders a list at `list_file` may have its links counted from, most likely first: the
// "Tolvane Project" folder beside the list (where the window's export writes, and whose "../"
// links a scan makes), then the list's own folder.
std::vector<std::string> LinkFolderCandidates(const std::string& list_file);
// The same for links that lie in `folder` (ending with a separator): its "Tolvane Project", then
// the folder itself.
std::vector<std::string> LinkFolderCandidatesIn(const std::string& folder);

// Of `candidates`, the one from which the most of the first `most_links` relative links of
// `items` name a local page (LocalPagePath), the earlier one on a tie; none when no link names
// one from any of them. Looks at a few links only, so that a million-item list opens at once.
std::optional<FoundLinkFolder> FindLinkFolder(const ItemList& items,
                                              const std::vector<std::string>& candidates,
                                              int most_links = 50);

}  // namespace tolvane
