#pragma once

// Pages that only point elsewhere, which the page ranks after the pages that answer
// (docs/full-text-index.md, "Pages that point elsewhere"): a moved page's stub, a redirect, a
// page that says nothing. They name the topic in their title, so their words alone would
// put them first, ahead of the page they point to.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/fulltext/indexed_page.h"

namespace tolvane {

// A page whose text holds fewer words says nothing of its own (a title alone, headings alone).
// One word is enough to keep a page: a short page may be the answer. Range: 1 to 3.
inline constexpr std::uint32_t kLeastTextWords = 1;
// A page of at most this many words of text whose opening (kOpeningWords) at least
// kLeastSharedOpenings pages of the site share is a stub of a kind the site has many of ("There is
// a new edition of the book and this is an old link. ..."); a page that answers opens in words of
// its own. The words are the index's: Chinese, Japanese and Korean count a word a pair of
// characters, so a stub in those languages must be shorter in characters. Ranges: 100 to 300
// words, 2 to 5 pages.
inline constexpr std::uint32_t kMostStubWords = 160;
inline constexpr int kLeastSharedOpenings = 3;

class PointerPages {
  public:
    // Notes the page of `item`; items come in ascending order.
    void Add(int item, const IndexedPage& page);
    // The items whose pages only point elsewhere, ascending: those that send their readers to
    // another page, say nothing, or are stubs that open as many others do.
    std::vector<int> Items() const;

  private:
    struct Page {
        int item;
        bool refers_elsewhere;
        std::uint32_t text_words;
        std::uint64_t text_opening;
    };
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, int> openings_;  // pages per opening
};

}  // namespace tolvane
