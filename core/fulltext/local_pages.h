#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// True for a link that is a relative path ("a.html", "../docs/x.html#s"): no scheme, and not
// starting with "/", "\\", "#" or "?". A browser counts it from the page's own folder.
bool IsRelativePathLink(std::string_view link);

// The name of the file a link's path ends in, as LocalPagePath reads it ("#fragment" and
// "?query" taken off, %XX decoded): "ast.html" for "../library/ast.html#x". Looks at no file.
std::string LinkFileName(std::string_view link);

}  // namespace tolvane
