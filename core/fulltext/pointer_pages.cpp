/*
 * Records each page's pointer flag, word count and opening, counting pages per opening; Items then
 * picks pages that refer elsewhere, are too short, or are short stubs sharing a common opening.
 */
#include "core/fulltext/pointer_pages.h"

namespace tolvane {

void PointerPages::Add(int item, const IndexedPage& page) {
    pages_.push_back({item, page.refers_elsewhere, page.page_text_words, page.text_opening});
    ++openings_[page.text_opening];
}

std::vector<int> PointerPages::Items() const {
    std::vector<int> items;
    for (const Page& page : pages_) {
        // at() finds every opening, since Add counted each page's.
        const bool stub = page.text_words <= kMostStubWords &&
                          openings_.at(page.text_opening) >= kLeastSharedOpenings;
        if (page.refers_elsewhere || page.text_words < kLeastTextWords || stub) {
            items.push_back(page.item);
        }
    }
    return items;
}

}  // namespace tolvane
