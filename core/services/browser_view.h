#pragma once

#include <string>

namespace tolvane {

// The browser view as the program drives it: operations each of which raises a
// `tolvane::Error` with the view's description when the view reports a failure at once. The
// window binds the embedded web engine; tests bind a fake that records the calls.
class BrowserView {
  public:
    virtual ~BrowserView() = default;
    // Shows the view's home page (about:blank here).
    virtual void GoHome() = 0;
    // Loads an address as the builds write it: "file://" + folder + "index.html". Blanks, "#",
    // "%" and "?" in the folder stay part of the path.
    virtual void Navigate(const std::string& address) = 0;
    // Reloads the page shown, with the search typed into it (its "?q=").
    virtual void Refresh() = 0;
    // Back and forward in the pages shown (Alt+Left, Alt+Right); nothing at either end.
    virtual void Back() = 0;
    virtual void Forward() = 0;
    // The page shown, as Navigate takes an address ("file://" + path for a local page), without
    // its "?query" and "#fragment"; "" before any page.
    virtual std::string ShownAddress() const = 0;
};

}  // namespace tolvane
