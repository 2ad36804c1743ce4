#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/files/error.h"
#include "core/site/page_text.h"

namespace tolvane {

// The limits of a page the scan reads. No real site comes near them; a crafted page that goes
// past one is refused (PageLimitError) instead of taking the scan's time or memory.
//   bytes parsed: the parser takes each character on its own and builds a tree of every
//   element, so a page is parsed only up to its head's end when that settles the caption, and
//   never beyond this many bytes.
inline constexpr std::size_t kMaxParsedPageBytes = std::size_t{4} << 20;
//   nesting: the parser's work for each element grows with the elements open around it. Counted
//   by the tags as written, elements whose end tag may be left out (<p>, <li>, <td> ...) and
//   void ones (<br>) aside; browsers stop nesting at 512 too.
inline constexpr int kMaxNestingDepth = 512;
//   a caption longer than this many characters is cut, with "…" after it.
inline constexpr std::size_t kMaxCaptionCharacters = 300;

// A page over the limits above; the message says which ("... nested more than 512 deep").
class PageLimitError : public Error {
  public:
    using Error::Error;
};

// What a web page tells the site scan about itself.
struct PageSummary {
    // The caption as HTML: the title a browser shows for the page, else the text of its first
    // <h1>, with whitespace runs made one blank, the ends trimmed, cut after
    // kMaxCaptionCharacters characters with "…", and &, <, > written as references; "" when
    // the page has neither.
    std::string caption;
    // <meta name="robots" content="noindex"> (or "none"): the page asks not to be listed.
    bool noindex = false;
};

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
    // The searchable text of a whole page in memory. Errors: a PageLimitError naming the limit.
    PageText TextOf(std::string_view page);

    // The parser's memory (page_summary.cpp); named here so the parser's callbacks reach it.
    class Arena;

  private:
    // ReadPage, with the limit errors not yet naming the page.
    PageSummary ReadWithinLimits(const std::string& path);
    // The whole page at `path` into bytes_, refused past kMaxParsedPageBytes.
    void ReadWhole(const std::string& path);

    std::unique_ptr<Arena> arena_;
    std::string bytes_;
};

// `text` with each run of HTML whitespace made one blank and the ends trimmed.
std::string CollapseWhitespace(std::string_view text);

// `text` (UTF-8) cut after `max_characters` characters, trailing blank dropped, with "…" after
// it; `text` itself when it is no longer.
std::string ShortenedText(std::string_view text, std::size_t max_characters);

// `text` written as HTML: "&", "<" and ">" as character references.
std::string EscapeHtmlText(std::string_view text);

}  // namespace tolvane
