/*
 * Tests ReadPagesInOrder, which takes a list of pages, a factory that makes readers, a handler for
 * each page's text and one for refused pages. The first test checks the order of the results and
 * the reader count. The second checks that a failure other than a page's refusal stops the reading
 * and reaches the caller, whether a reader or the handler raises it.
 */
#include "core/fulltext/page_texts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tolvane {
namespace {

// Items are twice the page number (page3 is item 6), so the expected strings tell item and path
// apart.
std::vector<PageToRead> Pages(int count) {
    std::vector<PageToRead> pages;
    for (int i = 1; i <= count; ++i) {
        pages.push_back({i * 2, "page" + std::to_string(i), {}});
    }
    return pages;
}

// Pages come back in list order however long each takes, refused ones in their place; each of
// the two threads reads with a reader of its own.
TEST(ReadPagesInOrderTest, HandsPagesOnInOrderWithTheRefusedInTheirPlace) {
    const std::vector<PageToRead> pages = Pages(100);
    const PageTextReader reader = [](const PageToRead& page) {
        const std::string& path = page.path;
        const int n = std::stoi(path.substr(4));
        // Delays vary by page: page37 gives (37*37)%11 = 5, so it sleeps 500 µs. Later pages can
        // therefore finish before earlier ones.
        std::this_thread::sleep_for(std::chrono::microseconds((n * 37) % 11 * 100));
        // Every seventh page throws Error, a refusal that should reach the last callback in its
        // place rather than stop the reading.
        if (n % 7 == 0) {
            throw Error("refused " + path);
        }
        // lang carries the path so the handler can check that each text belongs to its page.
        return PageText{path, "", {}};
    };
    std::vector<std::string> seen;
    std::atomic<int> readers_made = 0;
    ReadPagesInOrder(
        pages,
        [&] {
            ++readers_made;
            return reader;
        },
        [&](const PageToRead& page, const PageText& text) {
            EXPECT_EQ(text.lang, page.path);
            seen.push_back(std::to_string(page.item) + " " + text.lang);
        },
        [&](const PageToRead& page, const Error& error) {
            seen.push_back(std::to_string(page.item) + " " + error.what());
        });
    EXPECT_EQ(readers_made, 2);
    ASSERT_EQ(seen.size(), pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string path = "page" + std::to_string(i + 1);
        EXPECT_EQ(seen[i],
                  std::to_string(pages[i].item) + ((i + 1) % 7 == 0 ? " refused " : " ") + path);
    }
}

// A failure other than a page's refusal stops the reading: the readers take no page after it
// and the failure reaches the caller.
TEST(ReadPagesInOrderTest, OtherFailuresStopTheReadingAndAreRaised) {
    const std::vector<PageToRead> pages = Pages(1000);
    std::atomic<int> reads = 0;
    const PageTextReader failing = [&](const PageToRead& page) {
        ++reads;
        if (page.path == "page5") {
            // std::runtime_error is not an Error, so it is no refusal.
            throw std::runtime_error("broken reader");
        }
        return PageText{};
    };
    const auto ignore_skipped = [](const PageToRead&, const Error&) {};
    EXPECT_THROW(ReadPagesInOrder(
                     pages, [&failing] { return failing; },
                     [](const PageToRead&, const PageText&) {}, ignore_skipped),
                 std::runtime_error);
    // Far fewer than the 1000 pages are read, so the reading stopped soon after page5.
    EXPECT_LT(reads.load(), 100);

    reads = 0;
    const PageTextReader counting = [&](const PageToRead&) {
        ++reads;
        return PageText{};
    };
    int handed = 0;
    EXPECT_THROW(ReadPagesInOrder(
                     pages, [&counting] { return counting; },
                     [&](const PageToRead&, const PageText&) {
                         if (++handed == 3) {
                             // An Error raised by the handler, not the reader, also stops the
                             // reading and is raised.
                             throw Error("Stream write error");
                         }
                     },
                     ignore_skipped),
                 Error);
    EXPECT_EQ(handed, 3);
    EXPECT_LT(reads.load(), 100);
}

}  // namespace
}  // namespace tolvane
