#include "core/fulltext/posting_weight.h"

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

// BM25's saturation of a word's count in a text against the text's length: 0 for none, near 1
// for a word that fills a short text. A long text needs more occurrences for the same value.
double Saturation(double count, double words, double typical_words,
                  const PostingWeightSettings& settings) {
    if (count == 0) {
        return 0;
    }
    const double length = 1 - settings.length_share + settings.length_share * words / typical_words;
    return count / (count + settings.saturation * length);
}

// What a section's text counts for, by the share of it that is link text. Prose with a few
// links to other pages counts whole; a text that is mostly links counts less the more it is
// links.
double ProseShare(double link_share, const PostingWeightSettings& settings) {
    if (link_share <= settings.mostly_links) {
        return 1;
    }
    return std::max(settings.least_prose_share, (1 - link_share) / (1 - settings.mostly_links));
}

}  // namespace

int PostingWeight(const PostingCounts& counts, double average_text_words,
                  const PostingWeightSettings& settings) {
    // Both parts saturate, and count less in a longer heading or text, so long sections do not
    // win by length.
    const double text =
        ProseShare(counts.link_share, settings) *
        Saturation(counts.text_count, counts.text_words, average_text_words, settings);
    const double heading = std::min(1.0, 2 * Saturation(counts.heading_count, counts.heading_words,
                                                        settings.typical_heading_words, settings));
    const long weight = kLeastPostingWeight +
                        std::lround(settings.text_share * text + settings.heading_share * heading);
    return static_cast<int>(std::clamp<long>(weight, kLeastPostingWeight, kMostPostingWeight));
}

}  // namespace tolvane
