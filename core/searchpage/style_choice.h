#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tolvane {

// The seven style sheets shipped in Styles/, by name, in the order the Preview page lists them.
inline constexpr std::array<std::string_view, 7> kStyleNames = {
    "Dark Style", "Deadhunt", "Inferno", "Military", "Pink Angel", "Serious Style", "Zergs"};
inline constexpr std::string_view kDefaultStyleName = "Deadhunt";

// The style sheet a build copies to style.css: one of the named styles, or a style sheet file
// of the user's choice. A value; the window and the command line each make one from their own
// settings.
class StyleChoice {
  public:
    // The default named style.
    StyleChoice();

    // A style sheet file; "" (no file chosen yet) is a choice whose sheet cannot be read.
    static StyleChoice File(std::string path);
    // The one place a style name becomes a choice: a text that is one of kStyleNames names that
    // style, in any case where the text could not be a path ("pink angel", not "Deadhunt.css");
    // any other text is taken as the path of a style sheet file.
    static StyleChoice FromText(std::string_view text);
    // Whether `text` has the shape of a path (a "/" or a "."), so that it names no style even
    // when the file is missing: the command line tells an unknown style name from a missing
    // style sheet by it.
    static bool LooksLikeAPath(std::string_view text);

    bool IsFile() const { return is_file_; }
    // The style's name, or the file's path.
    const std::string& Text() const { return text_; }
    // The style sheet to read: "Styles/" + name + ".css" under `data_folder` (ending with a
    // separator), or the file.
    std::string SheetPath(const std::string& data_folder) const;

    bool operator==(const StyleChoice&) const = default;

  private:
    StyleChoice(bool is_file, std::string text);

    bool is_file_ = false;
    std::string text_;
};

}  // namespace tolvane
