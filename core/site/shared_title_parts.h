#pragma once

#include <string>
#include <vector>

namespace tolvane {

// The titles of a site's pages often carry the site's name on every page ("asyncio — Python
// 3.11.2 documentation", "Home | Example Shop"): a part that says nothing about the page and
// makes every caption match a search for it. These are the captions of one scanned folder
// without the part at their end, and the part at their start, that nearly every one of them
// (at least kSharedShare, and at least kFewestCaptions of them) shares, set off from the rest
// by a separator (" — ", " – ", " - ", " | ", " · ", " :: ", ": "). A caption that would be
// left empty, and one that does not hold the part, stays as it is. The captions are HTML, as
// the scan makes them; their bytes are compared as they are.
std::vector<std::string> WithoutSharedTitleParts(std::vector<std::string> captions);

inline constexpr double kSharedShare = 0.8;
inline constexpr std::size_t kFewestCaptions = 3;

}  // namespace tolvane
