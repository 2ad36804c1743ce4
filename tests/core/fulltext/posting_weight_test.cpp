#include "core/fulltext/posting_weight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/index_files.h"

namespace tolvane {
namespace {

// Sections of a site whose sections hold 10 words of text on average. Each row shows what one
// setting does, so that a change to any setting fails the row that names it: the weights are
// worked out by hand from the formula (docs/full-text-index.md, "Weights").
TEST(PostingWeightTest, EachSettingWeighsItsPart) {
    constexpr double kAverage = 10;
    const struct {
        std::string what;
        PostingCounts counts;  // text, heading count; text, heading words; link share
        int weight;
    } rows[] = {
        // text_share: 1 + 12 * 1 / (1 + 1.2)
        {"once in a text of average length", {1, 0, 10, 0, 0}, 6},
        // saturation: 1 + 12 * 3 / (3 + 1.2)
        {"thrice in a text of average length", {3, 0, 10, 0, 0}, 10},
        // heading_share: 1 + 18 * min(1, 2 * 1 / (1 + 1.2))
        {"once in a heading of typical length", {0, 1, 10, 4, 0}, 17},
        // typical_heading_words: the heading twice the typical length
        {"once in a heading of 8 words", {0, 1, 10, 8, 0}, 13},
        // length_share: the text six times the average needs more occurrences
        {"five times in a text of 60 words", {5, 0, 60, 0, 0}, 7},
        // mostly_links: three quarters links count half
        {"filling a text three quarters links", {10, 0, 10, 0, 0.75}, 6},
        // least_prose_share: all links count a tenth
        {"filling a text of links alone", {10, 0, 10, 0, 1}, 2},
        {"filling a short heading and the text", {10, 1, 10, 1, 0}, 30},
        // kLeastPostingWeight: a word that stands nowhere still weighs something
        {"nowhere", {0, 0, 10, 4, 0}, kLeastPostingWeight},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PostingWeight(row.counts, kAverage), row.weight) << row.what;
    }
    // Heading and text together stay within the index's digit: kMostPostingWeight.
    PostingWeightSettings heavy;
    heavy.text_share = 40;
    EXPECT_EQ(PostingWeight({10, 1, 10, 1, 0}, kAverage, heavy), kMostPostingWeight);
    EXPECT_EQ(
        testing::IndexFormatCases("weight"),
        (std::vector<std::vector<std::string>>{{"most", std::to_string(kMostPostingWeight)},
                                               {"heading", std::to_string(kHeadingPostingWeight)}}))
        << "the page divides by the highest weight and looks for the heading's";
}

// The page tells from the weight alone that a heading holds the word: a word once in a heading
// of up to six words weighs at least kHeadingPostingWeight, a text full of it less.
TEST(PostingWeightTest, AHeadingsWordWeighsMoreThanAnyTextGives) {
    constexpr double kAverage = 12;
    for (std::uint32_t heading_words = 1; heading_words <= 6; ++heading_words) {
        EXPECT_GE(PostingWeight({0, 1, 12, heading_words, 0}, kAverage), kHeadingPostingWeight)
            << heading_words << " words";
    }
    for (std::uint32_t count : {1u, 5u, 50u}) {
        EXPECT_LT(PostingWeight({count, 0, count, 0, 0}, kAverage), kHeadingPostingWeight) << count;
    }
}

// What the settings make of the weights, whatever their values: a heading beats the same word
// once in the text, more occurrences add less each, a long section does not win by length.
TEST(PostingWeightTest, HeadingsWinOccurrencesSaturateLengthDoesNotPay) {
    constexpr double kAverage = 12;
    const int in_text = PostingWeight({1, 0, 12, 0, 0}, kAverage);
    const int in_heading = PostingWeight({0, 1, 12, 3, 0}, kAverage);
    const int in_both = PostingWeight({1, 1, 12, 3, 0}, kAverage);
    const int thrice = PostingWeight({3, 0, 12, 0, 0}, kAverage);
    const int twelve = PostingWeight({12, 0, 21, 0, 0}, kAverage);
    const int in_long = PostingWeight({1, 0, 300, 0, 0}, kAverage);
    const int in_long_heading = PostingWeight({0, 1, 12, 10, 0}, kAverage);
    EXPECT_GT(in_heading, in_text);
    EXPECT_GT(in_both, in_heading);
    EXPECT_GT(thrice, in_text);
    EXPECT_GT(twelve, thrice);
    EXPECT_LT((twelve - thrice) * 2, (thrice - in_text) * 9) << "more occurrences count less";
    EXPECT_LT(in_long, in_text) << "a long section does not win by length";
    EXPECT_LT(in_long_heading, in_heading);
    EXPECT_EQ(PostingWeight({1, 0, 12, 0, 0.3}, kAverage), in_text) << "a few links";
    EXPECT_LT(PostingWeight({1, 0, 12, 0, 1}, kAverage), in_text) << "all links";
    EXPECT_EQ(PostingWeight({1, 1, 12, 3, 1}, kAverage) - PostingWeight({1, 0, 12, 0, 1}, kAverage),
              in_both - in_text)
        << "links leave the heading's part as it is";
}

}  // namespace
}  // namespace tolvane
