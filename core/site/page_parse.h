#pragma once

// What the two readers of page_summary.cpp and page_text.cpp share: gumbo's parse in the
// PageReader's arena, the nesting limit checked ahead of it, and the page's encoding. Internal to
// core/site; the types are gumbo's.

#include <gumbo.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/site/page_reader.h"

namespace tolvane {

// Takes back every piece of the arena; the trees of earlier parses are gone after it.
void ResetArena(PageReader::Arena& arena);

// A parse of `text` (UTF-8) into a tree that lives in `arena` until its next reset. Errors are
// not recorded (the parser's error list costs time and says nothing the readers use).
//
// gumbo adds up the digits of a numeric reference ("&#x110000;") in an int that overflows, so a
// reference past U+10FFFF with enough digits came out as a stray byte that is no UTF-8, a NUL
// or nothing. Such references are handed to it as U+FFFD, the character a browser shows.
class GumboParse {
  public:
    GumboParse(PageReader::Arena& arena, std::string_view text);
    // The arena takes the tree back as a whole; nothing to free one by one.
    ~GumboParse() = default;
    GumboParse(const GumboParse&) = delete;
    GumboParse& operator=(const GumboParse&) = delete;

    const GumboNode* Document() const { return output_->document; }

  private:
    GumboOptions options_ = kGumboDefaultOptions;
    std::string tamed_text_;  // `text` with its references past U+10FFFF mended, when it has any
    GumboOutput* output_ = nullptr;
};

// Raises a PageLimitError when the elements of `html`, as its tags open and close them, nest
// deeper than kMaxNestingDepth.
void CheckNesting(std::string_view html);

// Raises `error` again as the error of the page at `path`: "Skipped page "<path>": <limit>".
[[noreturn]] void ThrowNamingPage(const std::string& path, const PageLimitError& error);

// A page's bytes as the parser takes them: after the byte-order mark, and converted to UTF-8
// when the mark names UTF-16.
class MarkedText {
  public:
    explicit MarkedText(std::string_view bytes);
    MarkedText(const MarkedText&) = delete;
    MarkedText& operator=(const MarkedText&) = delete;

    std::string_view Text() const { return converted_.empty() ? rest_ : converted_; }
    // True when a byte-order mark said what the encoding is: no declaration then counts.
    bool HasMark() const { return !marked_encoding_.empty(); }

  private:
    std::string marked_encoding_;
    std::string converted_;
    std::string_view rest_;
};

// The encoding that the whole page `text`, parsed into the tree under `head` (its <head>), is
// in when it is not UTF-8: the one its <meta> declares, else Windows-1252 for bytes that are
// not valid UTF-8; "" for UTF-8.
std::string LegacyEncodingOf(const GumboNode* head, std::string_view text);

// Calls `visit` with each element of the tree under `root` (a document or an element, itself
// included), in tree order. Template contents are no part of the document a browser shows, so
// they are left out. Walks with a stack of its own: the page chooses how deep the elements go.
template <typename Visit>
void ForEachElement(const GumboNode* root, Visit visit) {
    std::vector<const GumboNode*> pending = {root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            visit(node);
            children = &node->v.element.children;
        } else {
            continue;
        }
        for (unsigned i = children->length; i-- > 0;) {
            pending.push_back(static_cast<const GumboNode*>(children->data[i]));
        }
    }
}

bool IsHtmlElement(const GumboNode* node, GumboTag tag);

// Text, whitespace and CDATA nodes: the ones that hold characters.
bool IsText(const GumboNode* node);

// The value of the attribute `name` of `element`; "" when it has none.
std::string_view AttributeValue(const GumboNode* element, const char* name);

}  // namespace tolvane
