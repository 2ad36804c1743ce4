#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/files/text_file.h"
#include "core/site/page_summary.h"
#include "core/site/page_text.h"

namespace tolvane {

// Reads web pages with an HTML5 parser (gumbo). For a summary each only as far as it must: a page
// whose title and whole <head> lie in its first few kilobytes is read no further. Holds the memory
// the parser works in from one page to the next, so a scan of thousands of pages allocates it
// once. Not for use from two threads at a time.
class PageReader {
  public:
    PageReader();
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // The page at `path`. Errors: "Cannot open file ..." when it cannot be read; a
    // PageLimitError ("Skipped page "<path>": <which limit>") when it is over a limit.
    PageSummary ReadPage(const std::string& path);
    // A whole page already in memory. Errors: a PageLimitError naming the limit.
    PageSummary Summarize(std::string_view page);

    // The searchable text of the page at `path`, read whole (page_text.cpp; what is read is
    // in docs/full-text-index.md), in UTF-8 whatever the page's encoding. Errors as ReadPage's
    // ("Skipped page ...: more than 4 MiB to parse").
    PageText ReadText(const std::string& path);
    // The text of the page at `path` as far as its first <h1>, when that part alone settles
    // which part of the page is its main content and that the <h1> lies in it (a <main> holds
    // it, or an element with role="main" on a page without <main>): its sections then begin as
    // the whole page's do, up to and with that <h1>. Else ReadText. For a rule that needs a
    // page's first <h1> only: a long page is not parsed past it.
    PageText ReadTextToFirstH1(const std::string& path);
    // The same for the page listed at `path` as the file `listed`, which alone is read: a link
    // or a named pipe swapped in its place fails as "Cannot open file ... It changed after it
    // was listed".
    PageText ReadText(const std::string& path, const FileIdentity& listed);
    // ReadText in two steps, for a caller that looks at a page's bytes before they are parsed
    // (a cache of page texts): the bytes of the page listed at `path` as `listed`, read whole,
    // valid until this reader reads again; then their text. Errors as ReadText's, naming `path`.
    std::string_view ReadPageBytes(const std::string& path, const FileIdentity& listed);
    PageText TextOfPage(const std::string& path, std::string_view page);
    // The searchable text of a whole page in memory. Errors: a PageLimitError naming the limit.
    PageText TextOf(std::string_view page);

    // The parser's memory (page_summary.cpp); named here so the parser's callbacks reach it.
    class Arena;

  private:
    // ReadPage, with the limit errors not yet naming the page.
    PageSummary ReadWithinLimits(const std::string& path);
    // The whole of `file` into bytes_, refused past kMaxParsedPageBytes naming `path`.
    void ReadWhole(FileReader& file, const std::string& path);

    std::unique_ptr<Arena> arena_;
    std::string bytes_;
};

}  // namespace tolvane
