#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tolvane {

// The local web page an item's link names, whose text the full-text index holds
// (docs/full-text-index.md, "Which pages are read"). With its "#fragment" and "?query" taken
// off and its %XX escapes decoded, the link must be a relative path, counted from
// `link_folder` (the folder the search page is written into, or the one a preview resolves its
// links from; it ends with a separator), or a "file:" address ("file:///abs/page.html",
// "file://localhost/abs/page.html"). Other schemes ("https:", "mailto:"), absolute paths
// ("/about.html", which a web server takes from its root) and links to the page's own folder
// name no page.
//
// `link` is the link as the list keeps it: "&#61;" stands for "=" (ItemList::TypedLink).
//
// The result is the page's canonical path (links followed, "." and ".." resolved), so that the
// links of several items to one page give one path (one the user may not read too: its reading
// then fails and names it); nothing when the path names no regular file ending in ".html", ".htm",
// ".shtml" or ".xhtml" (any letter case). Raises nothing.
std::optional<std::string> LocalPagePath(std::string_view link, const std::string& link_folder);

// LocalPagePath for the many links of a list: each folder a link leads into is listed once, so
// that a link to a page that is not there costs no call to the system. A million links into a
// folder that holds none of their pages, or that does not exist, list one folder. Pages added to
// a folder after it was listed are not seen: one finder serves one build.
class LocalPageFinder {
  public:
    std::optional<std::string> PagePath(std::string_view link, const std::string& link_folder);

  private:
    // The names of the entries of `folder` (ending with a separator), listed on first use;
    // none for a folder that cannot be listed.
    const std::unordered_set<std::string>& NamesIn(const std::string& folder);
    // `link_folder` as the paths of its links begin, kept for the last one asked.
    const std::string& NormalFolder(const std::string& link_folder);

    std::unordered_map<std::string, std::unordered_set<std::string>> folders_;
    std::string link_folder_;
    std::string normal_folder_;
};

// True for a link that is a relative path ("a.html", "../docs/x.html#s"): no scheme, and not
// starting with "/", "\\", "#" or "?". A browser counts it from the page's own folder.
bool IsRelativePathLink(std::string_view link);

// The name of the file a link's path ends in, as LocalPagePath reads it ("#fragment" and
// "?query" taken off, %XX decoded): "ast.html" for "../library/ast.html#x". Looks at no file.
std::string LinkFileName(std::string_view link);

}  // namespace tolvane
