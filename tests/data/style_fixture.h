#pragma once

// What the style tests on a desktop window and on a phone share: the styles to walk, the list
// that strains a layout, and the checks that nothing scrolls sideways and that the search
// button stays beside the field.

#include <QString>
#include <string>
#include <vector>

#include "core/files/line_list.h"
#include "core/searchpage/search_build.h"

namespace tolvane::page {

inline const QString kNoSidewaysScroll =
    "document.documentElement.scrollWidth <= document.documentElement.clientWidth";

// The button to the right of the field, on its line.
inline const QString kButtonBesideField = R"js((function () {
  var field = document.querySelector(".text").getBoundingClientRect();
  var button = document.querySelector(".button").getBoundingClientRect();
  return button.left >= field.right && button.top < field.bottom && button.bottom > field.top;
})())js";

// Every style shipped in Styles/.
inline std::vector<std::string> StyleNames() {
    return {kStyleNames.begin(), kStyleNames.end()};
}

// Long unbroken words and links, HTML in a caption, and enough hits for "Show more".
inline LineList SampleItems() {
    LineList items;
    items.PushBack(
        "https://example.org/a/very/long/address/without/any/break/points/at/all/"
        "index.html=<b>Garden</b> tools and supplies");
    items.PushBack("long.html=Gardenpartysupplieslistwithaveryveryverylongwordthatneverbreaks");
    for (int i = 1; i <= 60; ++i) {
        items.PushBack("g" + std::to_string(i) + ".html=Garden notes, part " + std::to_string(i));
    }
    return items;
}

}  // namespace tolvane::page
