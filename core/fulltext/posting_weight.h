#pragma once

// The weight of a posting: how much a section is about one of its words, which the page adds
// up over a query's words to rank the sections it finds (docs/full-text-index.md, "Weights").
// Written into the index as a number from kLeastPostingWeight to kMostPostingWeight.

#include <cstdint>

namespace tolvane {

inline constexpr int kLeastPostingWeight = 1;
// The index gives a weight one digit of its numbers (five bits).
inline constexpr int kMostPostingWeight = 31;

// What the weight is made of. Each setting says why it is what it is, and the range in which
// it makes sense; tests/core/fulltext/posting_weight_test.cpp has a row for each.
struct PostingWeightSettings {
    // The most the word's place in the text brings, and in the heading: a heading names what a
    // section is about ("Reading and Writing Files" for "read a file"), so a word there weighs
    // more than the same word filling the text; a word a section's text is full of still
    // weighs more than one its heading names among many words (10-16 and 14-20; with 1 their
    // sum is at most kMostPostingWeight). Heading 18 and text 12 put the expected page first
    // for 19 of 30 questions on the Python documentation, against 17 with 12 and 18, 18 with
    // 16 and 14, 17 with 20 and 10; the 12 held-out questions gave 9 with each.
    double text_share = 12;
    double heading_share = 18;
    // BM25's k1 (1.2-2): how soon more occurrences stop adding; and b (0.5-0.9): how much a
    // longer text than the site's average needs more occurrences for the same weight.
    double saturation = 1.2;
    double length_share = 0.75;
    // A heading's usual length in words, as the text's average is for the text (3-6). A word
    // counts double in the heading, where words are few: one word of a short heading brings
    // the heading's whole share.
    double typical_heading_words = 4;
    // Above this share of its bytes in links (0.3-0.7), a section's text is mostly links (a
    // generated index, a table of contents, "see also") and counts less, down to this share
    // of itself (0-0.3) for a text that is all links: it points at the pages that explain its
    // words rather than explaining them.
    double mostly_links = 0.5;
    double least_prose_share = 0.1;
};

inline constexpr PostingWeightSettings kPostingWeightSettings{};

// The least weight of a word that the section's heading holds, in a heading of up to six words:
// above all that the text alone gives (kLeastPostingWeight and less than text_share), so that the
// page tells from a posting's weight that the heading holds the word (a heading holding every
// word of a question names what its section is about).
inline constexpr int kHeadingPostingWeight = 14;
static_assert(kLeastPostingWeight + kPostingWeightSettings.text_share < kHeadingPostingWeight);

// How often a word stands in a section, and the section's length.
struct PostingCounts {
    std::uint32_t text_count = 0;
    std::uint32_t heading_count = 0;
    std::uint32_t text_words = 0;     // in the section's text (with the description for 0)
    std::uint32_t heading_words = 0;  // in its heading
    double link_share = 0;            // of the text's bytes, those inside links
};

// The weight of a word in a section, kLeastPostingWeight to kMostPostingWeight.
// `average_text_words` is the site's average of text words per section (at least 1).
int PostingWeight(const PostingCounts& counts, double average_text_words,
                  const PostingWeightSettings& settings = kPostingWeightSettings);

}  // namespace tolvane
