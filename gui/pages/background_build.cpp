/*
 * Runs builds one at a time on a single std::thread, while every piece of scheduling state stays
 * on the object's own thread. The worker posts Ended, which calls Done, and then, after Tidy,
 * posts Stopped, both as queued invocations. Stopped joins the thread and starts the oldest
 * waiting request. The progress and cancel values are atomics because the worker also reads or
 * writes them.
 */
#include "gui/pages/background_build.h"

#include <utility>

namespace tolvane {

BackgroundBuild::BackgroundBuild(QObject* parent) : QObject(parent) {}

BackgroundBuild::~BackgroundBuild() {
    cancel_requested_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackgroundBuild::Start(std::function<void()> prepare, Work work, Done done, Tidy tidy) {
    Request request{std::move(prepare), std::move(work), std::move(done), std::move(tidy)};
    // A running build is replaced: the queue is cut down to this request and the runner is told to
    // stop; Stopped starts the request later.
    if (running_) {
        waiting_.clear();
        waiting_.push_back(std::move(request));
        Cancel();
        return;
    }
    // The previous build is only tidying, so this one waits behind it and nothing is cancelled.
    if (thread_busy_) {
        waiting_.push_back(std::move(request));
        return;
    }
    Run(std::move(request));
}

void BackgroundBuild::Cancel() {
    if (running_) {
        cancel_requested_ = true;
    }
}

// `prepare` runs on the object's thread before the worker exists, so what it sets up is in place
// before `work` begins.
void BackgroundBuild::Run(Request request) {
    request.prepare();
    running_ = true;
    thread_busy_ = true;
    cancel_requested_ = false;
    pages_done_ = 0;
    pages_total_ = 0;
    thread_ = std::thread([this, work = std::move(request.work), done = std::move(request.done),
                           tidy = std::move(request.tidy)] {
        const BuildProgress progress{
            [this](int pages_done, int total) { TellPagesDone(pages_done, total); },
            [this] { return cancel_requested_.load(); }};
        std::exception_ptr error;
        try {
            work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, done, error] { Ended(done, error); }, Qt::QueuedConnection);
        if (tidy) {
            tidy();
        }
        QMetaObject::invokeMethod(
            this, [this] { Stopped(); }, Qt::QueuedConnection);
    });
}

void BackgroundBuild::Ended(const Done& done, std::exception_ptr error) {
    // Cleared before `done` runs, so a Start made from inside `done` finds nothing running and
    // queues, since the thread is still busy.
    running_ = false;
    done(error);
}

void BackgroundBuild::Stopped() {
    thread_.join();
    thread_busy_ = false;
    if (waiting_.empty()) {
        return;
    }
    // The first that waited starts; one asked for after it replaces it, as it would have had
    // the first started at once.
    Request first = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    Run(std::move(first));
    if (!waiting_.empty()) {
        Request last = std::move(waiting_.back());
        waiting_.clear();
        waiting_.push_back(std::move(last));
        Cancel();
    }
}

void BackgroundBuild::TellPagesDone(int done, int total) {
    // Only when the whole percent changes: a redraw of the progress line per page would take the
    // cores from the build.
    const int before = pages_total_ > 0 ? pages_done_ * 100 / pages_total_ : -1;
    pages_done_ = done;
    pages_total_ = total;
    // Example: with 200 pages, going from 2 to 3 done gives 1 percent both times, so nothing is
    // sent. A total of 0 always passes, and update_waiting_ then keeps at most one update queued.
    if (total > 0 && done * 100 / total == before) {
        return;
    }
    if (!update_waiting_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                update_waiting_ = false;
                emit PagesDone(pages_done_, pages_total_);
            },
            Qt::QueuedConnection);
    }
}

bool RanToItsEnd(std::exception_ptr error) {
    if (!error) {
        return true;
    }
    // Any exception other than BuildCancelled is not caught here and leaves this function.
    try {
        std::rethrow_exception(error);
    } catch (const BuildCancelled&) {
        return false;
    }
}

}  // namespace tolvane
