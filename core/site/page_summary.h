#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/files/error.h"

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

// `text` with each run of HTML whitespace made one blank and the ends trimmed.
std::string CollapseWhitespace(std::string_view text);

// `text` (UTF-8) cut after `max_characters` characters, trailing blank dropped, with "…" after
// it; `text` itself when it is no longer.
std::string ShortenedText(std::string_view text, std::size_t max_characters);

// `text` written as HTML: "&", "<" and ">" as character references.
std::string EscapeHtmlText(std::string_view text);

}  // namespace tolvane
