#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "core/searchpage/search_build.h"

namespace tolvane {

// Runs one build (or a drop's scan) at a time beside the window's thread, so that the window paints
// and answers while a large site is read. Everything the build needs from the window (the list, the
// page's settings) is copied by `prepare` on the window's thread before the build starts; the build
// then touches no widget. A build asked for while one runs replaces it: the running one is
// cancelled (its former files stay, as after a kill) and the new one starts once it has stopped; of
// several asked for meanwhile, the last. A build may leave tidying for after it has ended (`tidy`):
// the window goes on with the new page while the thread removes what the build replaced, and the
// next build starts once that is done.
class BackgroundBuild : public QObject {
    Q_OBJECT

  public:
    // The build itself, on its own thread; it reports and stops through `progress`.
    using Work = std::function<void(const BuildProgress& progress)>;
    // On the window's thread once the build ended: the error it raised (BuildCancelled when it
    // was cancelled), or none.
    using Done = std::function<void(std::exception_ptr error)>;
    // On the build's thread after Done was sent: work that no one waits for; never cancelled.
    using Tidy = std::function<void()>;

    explicit BackgroundBuild(QObject* parent = nullptr);
    // Cancels a running build and waits for it.
    ~BackgroundBuild() override;

    void Start(std::function<void()> prepare, Work work, Done done, Tidy tidy = {});
    // Asks the running build to stop; nothing when none runs.
    void Cancel();
    // From Start until Done, also while a build waits for the one before to tidy; not while the
    // last one tidies.
    bool Running() const { return running_ || !waiting_.empty(); }

  signals:
    // The linked pages read so far of those to read, on the window's thread (at most one such
    // update waits in the event queue at a time, however fast pages come).
    void PagesDone(int done, int total);

  private:
    struct Request {
        std::function<void()> prepare;
        Work work;
        Done done;
        Tidy tidy;
    };
    void Run(Request request);
    void Ended(const Done& done, std::exception_ptr error);
    // The thread has stopped: joins it and starts the build waiting, if any.
    void Stopped();
    void TellPagesDone(int done, int total);

    std::thread thread_;
    bool running_ = false;
    bool thread_busy_ = false;  // from Run until Stopped
    std::atomic<bool> cancel_requested_ = false;
    std::atomic<bool> update_waiting_ = false;
    std::atomic<int> pages_done_ = 0;
    std::atomic<int> pages_total_ = 0;
    // Builds asked for while the thread was busy, in order: one while a build runs (it replaced
    // that build); any number while the last one tidies.
    std::vector<Request> waiting_;
};

// What a build's Done was given: true when the build ran to its end, false when it was
// cancelled; any other error is raised again, for the handler's guard to show.
bool RanToItsEnd(std::exception_ptr error);

}  // namespace tolvane
