#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "core/searchpage/search_build.h"

namespace tolvane {

// Runs one build at a time beside the window's thread, so that the window paints and answers
// while a large site is read. Everything the build needs from the window (the list, the page's
// settings) is copied by `prepare` on the window's thread before the build starts; the build then
// touches no widget. A build asked for while one runs replaces it: the running one is cancelled
// (its former files stay, as after a kill) and the new one starts once it has stopped; of several
// asked for meanwhile, the last.
class BackgroundBuild : public QObject {
    Q_OBJECT

  public:
    // The build itself, on its own thread; it reports and stops through `progress`.
    using Work = std::function<void(const BuildProgress& progress)>;
    // On the window's thread once the build ended: the error it raised (BuildCancelled when it
    // was cancelled), or none.
    using Done = std::function<void(std::exception_ptr error)>;

    explicit BackgroundBuild(QObject* parent = nullptr);
    // Cancels a running build and waits for it.
    ~BackgroundBuild() override;

    void Start(std::function<void()> prepare, Work work, Done done);
    // Asks the running build to stop; nothing when none runs.
    void Cancel();
    bool Running() const { return running_; }

  signals:
    // The linked pages read so far of those to read, on the window's thread (at most one such
    // update waits in the event queue at a time, however fast pages come).
    void PagesDone(int done, int total);

  private:
    struct Request {
        std::function<void()> prepare;
        Work work;
        Done done;
    };
    void Run(Request request);
    void Ended(Done done, std::exception_ptr error);
    void TellPagesDone(int done, int total);

    std::thread thread_;
    bool running_ = false;
    std::atomic<bool> cancel_requested_ = false;
    std::atomic<bool> update_waiting_ = false;
    std::atomic<int> pages_done_ = 0;
    std::atomic<int> pages_total_ = 0;
    std::optional<Request> next_;
};

}  // namespace tolvane
