#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/files/error.h"
#include "core/files/text_file.h"
#include "core/site/page_reader.h"

namespace tolvane {

// A page to read for the full-text index, and the item that links to it.
struct PageToRead {
    int item;
    std::string path;
    // The file that was listed at `path`: the reader opens only that (FileReader).
    FileIdentity identity;
};

// Reads the text of `page`; raises a `tolvane::Error` for a page it cannot read or that is over
// its limits. One reader serves one thread.
using PageTextReader = std::function<PageText(const PageToRead& page)>;
// Makes a reader for each thread that reads pages (core/site's PageReader is one thread's).
using PageTextReaderMaker = std::function<PageTextReader()>;

// Reads `pages` in two threads, each with a reader `make_reader` gives it, and hands each text to
// `on_page` in the order of `pages`, on the calling thread, as soon as it and those before it are
// read; a page the reader refuses goes to `on_skipped` with the reader's error, in the same order.
// With no pages, no reader is made. Only a few pages are read ahead of the one handed on, so that
// the texts of a large site are never held all at once. An exception from `on_page` or
// `on_skipped`, or one other than `tolvane::Error` from the reader, stops the reading and is raised
// here once the threads have stopped.
void ReadPagesInOrder(const std::vector<PageToRead>& pages, const PageTextReaderMaker& make_reader,
                      const std::function<void(const PageToRead&, const PageText&)>& on_page,
                      const std::function<void(const PageToRead&, const Error&)>& on_skipped);

// ReadPagesInOrder for readers that give something other than a page's text (a page made ready
// for the index on the reading thread, say).
template <typename Result>
void ReadInOrder(const std::vector<PageToRead>& pages,
                 const std::function<std::function<Result(const PageToRead&)>()>& make_reader,
                 const std::function<void(const PageToRead&, const Result&)>& on_page,
                 const std::function<void(const PageToRead&, const Error&)>& on_skipped);

namespace page_texts_detail {

inline constexpr int kReaderThreads = 2;
// How many pages may be read ahead of the one handed on.
inline constexpr std::size_t kReadAhead = 16;

// The pages between the readers and the thread that hands them on, in a ring of kReadAhead
// slots: a reader takes the next page only while its slot is free.
template <typename Result>
class PageQueue {
  public:
    // What reading one page gave: its result, or the reader's refusal.
    using ReadResult = std::variant<Result, Error>;

    explicit PageQueue(const std::vector<PageToRead>& pages) : pages_(pages), slots_(kReadAhead) {}

    // One reader thread: reads pages with `reader` until none is left or the queue is stopped.
    void ReadPages(const std::function<Result(const PageToRead&)>& reader) {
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

}  // namespace page_texts_detail

template <typename Result>
void ReadInOrder(const std::vector<PageToRead>& pages,
                 const std::function<std::function<Result(const PageToRead&)>()>& make_reader,
                 const std::function<void(const PageToRead&, const Result&)>& on_page,
                 const std::function<void(const PageToRead&, const Error&)>& on_skipped) {
    using page_texts_detail::PageQueue;
    if (pages.empty()) {
        return;  // no reader is made, nor any thread started
    }
    PageQueue<Result> queue(pages);
    std::vector<std::jthread> readers;
    try {
        for (int i = 0; i < page_texts_detail::kReaderThreads; ++i) {
            readers.emplace_back([&queue, reader = make_reader()] { queue.ReadPages(reader); });
        }
        for (const PageToRead& page : pages) {
            std::optional<typename PageQueue<Result>::ReadResult> result = queue.Next();
            if (!result) {
                break;
            }
            if (const Result* read = std::get_if<Result>(&*result)) {
                on_page(page, *read);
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
