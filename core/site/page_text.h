#pragma once

#include <string>
#include <vector>

namespace tolvane {

// The level of a section headed by a term the page defines with an id (<dt id>), below <h6>.
inline constexpr int kLinkedTermLevel = 7;

// One part of a page's main content: a heading and the text after it up to the next heading.
struct PageSection {
    int level = 0;               // 1-6 for <h1>-<h6>, kLinkedTermLevel for a <dt id>; 0 for
                                 // the text before the first heading
    std::string heading;         // the heading's visible text, whitespace collapsed; "" for level 0
    std::string id;              // what page.html#id points at; "" when the section has none
    std::string text;            // the visible text after the heading, whitespace collapsed
    std::size_t link_bytes = 0;  // of `text`, the bytes inside links (<a href>)
    bool operator==(const PageSection&) const = default;
};

// What the full-text index takes from a web page (docs/full-text-index.md says which parts of
// a page are read and which are left out). PageReader::ReadText and PageReader::TextOf
// (core/site/page_reader.h) read it.
struct PageText {
    std::string lang;                   // <html lang>, "" when missing
    std::string description;            // <meta name="description">, whitespace collapsed
    std::vector<PageSection> sections;  // in page order; the first is level 0, maybe empty
    bool operator==(const PageText&) const = default;
};

}  // namespace tolvane
