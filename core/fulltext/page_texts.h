#pragma once

#include <functional>
#include <string>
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

}  // namespace tolvane
