#pragma once

// Page readers for tests that catch a build while it runs.

#include <condition_variable>
#include <mutex>

#include "core/fulltext/page_texts.h"

namespace tolvane::testing {

// A page reader that holds each page until the test lets it go, so that a build is caught
// while it runs.
class HeldPages {
  public:
    PageTextReaderMaker Readers() {
        return [this] {
            return [this](const PageToRead&) {
                std::unique_lock lock(mutex_);
                ++waiting_;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
                return PageText{"en", "", {{0, "", "", "Held text"}}};
            };
        };
    }
    // Waits until a reader holds a page.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Holds pages again, for the next build.
    void HoldAgain() {
        std::lock_guard lock(mutex_);
        waiting_ = 0;
        released_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool released_ = false;
};

}  // namespace tolvane::testing
