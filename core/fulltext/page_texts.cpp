#include "core/fulltext/page_texts.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace tolvane {
namespace {

constexpr int kReaderThreads = 2;
// How many pages may be read ahead of the one handed on.
constexpr std::size_t kReadAhead = 16;

// What reading one page gave: its text, or the reader's refusal.
using ReadResult = std::variant<PageText, Error>;

// The pages between the readers and the thread that hands them on, in a ring of kReadAhead
// slots: a reader takes the next page only while its slot is free.
class PageQueue {
  public:
    explicit PageQueue(const std::vector<PageToRead>& pages) : pages_(pages), slots_(kReadAhead) {}

    // One reader thread: reads pages with `reader` until none is left or the queue is stopped.
    void ReadPages(const PageTextReader& reader) {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopped_ || next_ - handed_ < kReadAhead; });
                if (stopped_ || next_ == pages_.size()) {
                    return;
                }
                index = next_++;
            }
            std::optional<ReadResult> result;
            try {
                result.emplace(reader(pages_[index]));
            } catch (const Error& error) {
                result.emplace(error);
            } catch (...) {
                Stop(std::current_exception());
                return;
            }
            std::lock_guard lock(mutex_);
            slots_[index % kReadAhead] = std::move(result);
            changed_.notify_all();
        }
    }

    // The result of the next page, waiting until it is read; nothing once stopped.
    std::optional<ReadResult> Next() {
        std::unique_lock lock(mutex_);
        std::optional<ReadResult>& slot = slots_[handed_ % kReadAhead];
        changed_.wait(lock, [&] { return stopped_ || slot.has_value(); });
        if (stopped_) {
            return std::nullopt;
        }
        std::optional<ReadResult> result = std::move(slot);
        slot.reset();
        ++handed_;
        changed_.notify_all();
        return result;
    }

    void Stop(std::exception_ptr failure = nullptr) {
        std::lock_guard lock(mutex_);
        if (!failure_) {
            failure_ = failure;
        }
        stopped_ = true;
        changed_.notify_all();
    }

    std::exception_ptr Failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }

  private:
    const std::vector<PageToRead>& pages_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<ReadResult>> slots_;
    std::size_t next_ = 0;    // the next page a reader takes
    std::size_t handed_ = 0;  // the next page handed on
    bool stopped_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void ReadPagesInOrder(const std::vector<PageToRead>& pages, const PageTextReaderMaker& make_reader,
                      const std::function<void(const PageToRead&, const PageText&)>& on_page,
                      const std::function<void(const PageToRead&, const Error&)>& on_skipped) {
    if (pages.empty()) {
        return;  // no reader is made, nor any thread started
    }
    PageQueue queue(pages);
    std::vector<std::jthread> readers;
    try {
        for (int i = 0; i < kReaderThreads; ++i) {
            readers.emplace_back([&queue, reader = make_reader()] { queue.ReadPages(reader); });
        }
        for (const PageToRead& page : pages) {
            std::optional<ReadResult> result = queue.Next();
            if (!result) {
                break;
            }
            if (const PageText* text = std::get_if<PageText>(&*result)) {
                on_page(page, *text);
            } else {
                on_skipped(page, std::get<Error>(*result));
            }
        }
    } catch (...) {
        queue.Stop(std::current_exception());
    }
    queue.Stop();
    readers.clear();  // joins them
    if (const std::exception_ptr failure = queue.Failure()) {
        std::rethrow_exception(failure);
    }
}

}  // namespace tolvane
