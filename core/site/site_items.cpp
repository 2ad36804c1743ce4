/*
 * Merges scanned pages into an ItemList and words the report of a scan. AddPagesToList reads the
 * links already on the list's item lines and appends a composed line for each page whose stored
 * link is new. It writes the lines back only when at least one page was added. ScanReportText
 * turns the counts it returns, plus a count of unreadable pages, into one sentence.
 */
#include "core/site/site_items.h"

#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tolvane {
namespace {

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

PagesAdded AddPagesToList(ItemList& list, const std::vector<SitePage>& pages) {
    LineList lines = list.ItemLines();
    std::unordered_set<std::string> links;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        links.emplace(ItemList::ReadBackLine(lines[i]).link);
    }
    PagesAdded result;
    // Links are compared and kept as the list keeps them: an "=" of a prefix as "&#61;".
    std::vector<std::pair<std::string, const SitePage*>> fresh;
    for (const SitePage& page : pages) {
        std::string stored_link = ItemList::StoredLink(page.link);
        // The set also takes each new link, so a page repeated within `pages` is added once and
        // its repeats are counted as already listed.
        if (links.insert(stored_link).second) {
            fresh.emplace_back(std::move(stored_link), &page);
        } else {
            ++result.already_listed;
        }
    }
    if (fresh.empty()) {
        return result;
    }
    // Trailing blank lines go first, so the new items follow the last item with no gap.
    while (!lines.empty() && ItemList::IsBlankLine(lines[lines.size() - 1])) {
        lines.Erase(lines.size() - 1);
    }
    for (const auto& [stored_link, page] : fresh) {
        lines.PushBack(ItemList::ComposeLine(stored_link, page->caption));
    }
    result.added = static_cast<int>(fresh.size());
    list.SetItemLines(std::move(lines));
    return result;
}

std::string ScanReportText(const PagesAdded& result, int unreadable) {
    std::string text = "Added " + Counted(result.added, "page", "pages");
    std::string skipped;
    if (result.already_listed > 0) {
        skipped = Counted(result.already_listed, "that was", "that were") + " already in the list";
    }
    if (unreadable > 0) {
        skipped += (skipped.empty() ? "" : " and ") + std::to_string(unreadable) +
                   " that could not be read";
    }
    // Example: added 2, already_listed 1 and unreadable 3 give "Added 2 pages; skipped 1 that was
    // already in the list and 3 that could not be read."
    return text + (skipped.empty() ? "" : "; skipped " + skipped) + ".";
}

}  // namespace tolvane
