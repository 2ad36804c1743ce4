/*
 * Instantiates ReadInOrder for PageText, so page-text readers go through the two-thread, in-order
 * queue the header declares.
 */
#include "core/fulltext/page_texts.h"

namespace tolvane {

void ReadPagesInOrder(const std::vector<PageToRead>& pages, const PageTextReaderMaker& make_reader,
                      const std::function<void(const PageToRead&, const PageText&)>& on_page,
                      const std::function<void(const PageToRead&, const Error&)>& on_skipped) {
    ReadInOrder<PageText>(pages, make_reader, on_page, on_skipped);
}

}  // namespace tolvane
