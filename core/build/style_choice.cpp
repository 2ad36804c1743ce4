/*
 * Holds either a built-in style's name or a style sheet's path; FromText picks which by exact
 * match against kStyleNames, and SheetPath maps a name to data_folder + "Styles/" + name + ".css".
 */
#include "core/build/style_choice.h"

#include <algorithm>
#include <utility>

namespace tolvane {

StyleChoice::StyleChoice() : StyleChoice(false, std::string(kDefaultStyleName)) {}

StyleChoice::StyleChoice(bool is_file, std::string text)
    : is_file_(is_file), text_(std::move(text)) {}

StyleChoice StyleChoice::File(std::string path) {
    return StyleChoice(true, std::move(path));
}

StyleChoice StyleChoice::FromText(std::string_view text) {
    // The match is exact and case-sensitive: "dark style" is no name, so it is kept as a file
    // path.
    const bool named = std::find(kStyleNames.begin(), kStyleNames.end(), text) != kStyleNames.end();
    return StyleChoice(!named, std::string(text));
}

std::string StyleChoice::SheetPath(const std::string& data_folder) const {
    return is_file_ ? text_ : data_folder + "Styles/" + text_ + ".css";
}

}  // namespace tolvane
