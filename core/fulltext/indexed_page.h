#pragma once

// A page as the full-text index takes it (docs/full-text-index.md, "Words" and "Text
// pieces"): each section that holds a word, its words counted, its text written as the text
// pieces hold it. Made apart from the writer, on a thread that reads pages, so that the
// writer (text_index.h) only merges it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/site/page_text.h"

namespace tolvane {

// Longer words are not indexed: no one types them.
inline constexpr std::size_t kMaxIndexedWordBytes = 40;
// A section's text is kept up to this many characters; every word of it is indexed.
inline constexpr std::size_t kMaxSectionCharacters = 20'000;

struct IndexedPage {
    struct Word {
        std::string text;  // folded, at most kMaxIndexedWordBytes
        std::uint32_t text_count = 0;
        std::uint32_t heading_count = 0;
    };
    struct Section {
        int number = 0;                   // the section's number in its page
        std::uint32_t heading_words = 0;  // words in the heading, long ones too
        std::uint32_t text_words = 0;     // and in the text (with the description for 0)
        double link_share = 0;            // of the text's bytes, those inside links
        std::vector<Word> words;          // each once, in the order they first stand
        std::string text_values;          // "heading","id","text" as JSON, as a text piece
        bool has_visible_text = false;
    };
    std::string lang;
    std::vector<Section> sections;  // in page order
    // What tells a page that only points elsewhere (a moved page's stub, a redirect): whether
    // it sends its readers to another page (PageText::refers_to), how many words its sections'
    // text holds, and a hash of its first kOpeningWords of them, which many stubs share.
    bool refers_elsewhere = false;
    std::uint32_t page_text_words = 0;
    std::uint64_t text_opening = 0;
};

// The words of a text's opening that tell stubs sharing it ("The first edition of the book is
// no longer distributed ...") from pages that start alike. Range: 8 to 20.
inline constexpr std::uint32_t kOpeningWords = 12;

// Looks words up in a map by a view, without making a string of it.
struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const {
        return std::hash<std::string_view>()(word);
    }
};

// The page at `path` (below the site's folder; "" when unknown, and then any page it refers
// to is another) as the index takes it.
IndexedPage IndexPage(const PageText& page, std::string_view path = {});

// Whether `address` (as a page writes it) names a page other than the one at `path` (a path
// with "/" between folders). A relative address is taken from the page's folder; a whole address
// of the published site ("https://example.org/3/library/os.html") names the page when it ends in
// the page's file name, but for its extension; a folder's page on either side
// ("https://example.org/3/", "guide/index.html") is taken for the page itself, as the published
// folders' names need not be the site folder's.
bool NamesAnotherPage(std::string_view address, std::string_view path);

}  // namespace tolvane
