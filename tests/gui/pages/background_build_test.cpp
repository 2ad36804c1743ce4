#include "gui/pages/background_build.h"

#include <gtest/gtest.h>

#include <QTest>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// A gate the test opens to let a build's thread go on.
class Gate {
  public:
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// A build ends for the window (Done) before its thread tidies; builds asked for while it tidies
// wait for it, each in turn: the first starts, and the second replaces it as it would a running
// build.
TEST(BackgroundBuildTest, BuildsAskedForWhileTheLastTidiesWaitForIt) {
    BackgroundBuild background;
    std::vector<std::string> events;  // on the window's thread only
    std::mutex mutex;
    std::vector<std::string> on_thread;
    const auto note = [&](std::string what) {
        const std::lock_guard lock(mutex);
        on_thread.push_back(std::move(what));
    };
    Gate tidy_gate;
    const auto request = [&](const std::string& name, bool tidies) {
        background.Start([&events, name] { events.push_back("prepare " + name); },
                         [note, name](const BuildProgress& progress) {
                             note((progress.cancelled() ? "cancelled " : "build ") + name);
                         },
                         [&events, name](std::exception_ptr) { events.push_back("done " + name); },
                         tidies ? BackgroundBuild::Tidy([&, name] {
                             tidy_gate.Wait();
                             note("tidied " + name);
                         })
                                : BackgroundBuild::Tidy());
    };
    request("first", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 60'000));
    EXPECT_EQ(events, (std::vector<std::string>{"prepare first", "done first"}));
    EXPECT_FALSE(background.Running()) << "only tidying";

    request("second", false);
    request("third", false);
    EXPECT_TRUE(background.Running()) << "two builds wait";
    tidy_gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !background.Running(); }, 60'000));
    EXPECT_EQ(events, (std::vector<std::string>{"prepare first", "done first", "prepare second",
                                                "done second", "prepare third", "done third"}));
    const std::lock_guard lock(mutex);
    ASSERT_EQ(on_thread.size(), 4u);
    EXPECT_EQ(on_thread[0], "build first");
    EXPECT_EQ(on_thread[1], "tidied first");
    EXPECT_EQ(on_thread[3], "build third");
}

}  // namespace
}  // namespace tolvane
