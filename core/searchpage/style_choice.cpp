/*
 * Builds StyleChoice values from a style name or a file path and resolves the sheet to read;
 * FromText decides which of the two a text is.
 */
#include "core/searchpage/style_choice.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tolvane {

StyleChoice::StyleChoice() : StyleChoice(false, std::string(kDefaultStyleName)) {}

StyleChoice::StyleChoice(bool is_file, std::string text)
    : is_file_(is_file), text_(std::move(text)) {}

StyleChoice StyleChoice::File(std::string path) {
    return StyleChoice(true, std::move(path));
}

namespace {

bool SameInAnyCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

StyleChoice StyleChoice::FromText(std::string_view text) {
    for (std::string_view name : kStyleNames) {
        // An exact match always names the style, a case-blind one only when the text has no "/" or
        // ".", so "pink angel" gives "Pink Angel" while "deadhunt.css" stays a path.
        if (text == name || (!LooksLikeAPath(text) && SameInAnyCase(text, name))) {
            return StyleChoice(false, std::string(name));
        }
    }
    // Any unmatched text, "" included, becomes a file choice.
    return StyleChoice(true, std::string(text));
}

bool StyleChoice::LooksLikeAPath(std::string_view text) {
    return text.find_first_of("/.") != std::string_view::npos;
}

std::string StyleChoice::SheetPath(const std::string& data_folder) const {
    // Example: "Zergs" with "/d/" gives "/d/Styles/Zergs.css".
    return is_file_ ? text_ : data_folder + "Styles/" + text_ + ".css";
}

}  // namespace tolvane
