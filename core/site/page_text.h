#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/site/page_summary.h"

namespace tolvane {

// The level of a section headed by a term the page defines with an id (<dt id>), below <h6>.
inline constexpr int kLinkedTermLevel = 7;

// Bounds on what a page puts into the index. Anyone may write a page, and what it gives goes into
// files that visitors load: its language into the manifest that every search loads first, its
// headings and ids into the text pieces of its results.
//   <html lang>: kept when it looks like a language tag, ASCII letters, digits and "-", of at
//   most this many bytes (the practical length of a BCP 47 tag); anything else is "".
inline constexpr std::size_t kMaxLanguageTagBytes = 35;
//   a section's id: a longer one is dropped, as an id cut short would point at nothing.
inline constexpr std::size_t kMaxSectionIdBytes = 256;
//   a heading is shown as its section's link, as a caption is shown for its page: cut after as
//   many characters, with "…".
inline constexpr std::size_t kMaxHeadingCharacters = kMaxCaptionCharacters;
//   the description is searched, never shown; a real one is a sentence or two. Cut after this
//   many characters, with "…".
inline constexpr std::size_t kMaxDescriptionCharacters = 1000;
//   the address a page sends its readers to: a longer one is dropped, as one cut short would
//   name another page.
inline constexpr std::size_t kMaxReferenceBytes = 2048;

// One part of a page's main content: a heading and the text after it up to the next heading.
struct PageSection {
    int level = 0;               // 1-6 for <h1>-<h6>, kLinkedTermLevel for a <dt id>; 0 for
                                 // the text before the first heading
    std::string heading;         // the heading's visible text, whitespace collapsed, at most
                                 // kMaxHeadingCharacters and "…"; "" for level 0
    std::string id;              // what page.html#id points at; "" when the section has none
                                 // (or its id is longer than kMaxSectionIdBytes)
    std::string text;            // the visible text after the heading, whitespace collapsed
    std::size_t link_bytes = 0;  // of `text`, the bytes inside links (<a href>)
    bool operator==(const PageSection&) const = default;
};

// What the full-text index takes from a web page (docs/full-text-index.md says which parts of
// a page are read and which are left out). PageReader::ReadText and PageReader::TextOf
// (core/site/page_reader.h) read it.
struct PageText {
    std::string lang;                   // <html lang>; "" when missing or no language tag
    std::string description;            // <meta name="description">, whitespace collapsed, at
                                        // most kMaxDescriptionCharacters and "…"
    std::vector<PageSection> sections;  // in page order; the first is level 0, maybe empty
    std::string refers_to = {};         // the address of the page this one sends its readers
                                        // to: a refresh's (<meta http-equiv="refresh"
                                        // content="0; url=...">), else its canonical link's
                                        // (<link rel="canonical">), as written; "" for none
    bool operator==(const PageText&) const = default;
};

}  // namespace tolvane
