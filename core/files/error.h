#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tolvane {

// An error the user sees: its message is the text shown in the error box (before the box's
// own "." rule). Every failure of the core is reported by throwing one of these.
//
// Some of the window's texts name neither the file nor the cause ("Stream write error",
// "File access denied"); such an error also carries a detailed text that names both, which
// the command line shows instead, as a line in a log must say what to fix.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    Error(const std::string& message, std::string detailed)
        : std::runtime_error(message), detailed_(std::move(detailed)) {}

    // The text naming the file and the system's reason, or the message when it names them.
    std::string Detailed() const { return detailed_.empty() ? std::string(what()) : detailed_; }

  private:
    std::string detailed_;
};

}  // namespace tolvane
