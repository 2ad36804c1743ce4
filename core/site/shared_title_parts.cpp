/*
 * Cuts from a folder's captions the longest suffix that starts with a separator, then the longest
 * prefix that ends with one, that enough of them share. CandidateParts lists one caption's parts
 * as a set, so a part found twice in one caption counts once. SharedPart tallies those parts
 * across the captions and picks the longest over the threshold, and Drop cuts it. The prefix is
 * looked for on captions that have already lost their suffix.
 */
#include "core/site/shared_title_parts.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string_view>

namespace tolvane {
namespace {

// ": " alone has no space before it, so "Guide: Intro" yields the prefix "Guide: ".
constexpr std::array<std::string_view, 7> kSeparators = {
    " \xE2\x80\x94 ", " \xE2\x80\x93 ", " - ", " | ", " \xC2\xB7 ", " :: ", ": "};

// The ends of `caption` that start with a separator (for suffixes) or the starts that end with
// one (for prefixes), each leaving some text beside it.
std::set<std::string> CandidateParts(std::string_view caption, bool at_end) {
    std::set<std::string> parts;
    for (std::string_view separator : kSeparators) {
        for (std::size_t at = caption.find(separator); at != std::string_view::npos;
             at = caption.find(separator, at + 1)) {
            const std::size_t after = at + separator.size();
            // For "Intro — Guide" the suffix part is " — Guide" and the prefix part is "Intro — ";
            // at > 0 and after < size make sure some text stays beside each.
            if (at_end && at > 0) {
                parts.emplace(caption.substr(at));
            } else if (!at_end && after < caption.size()) {
                parts.emplace(caption.substr(0, after));
            }
        }
    }
    return parts;
}

// The longest part that enough of the captions share, or "".
std::string SharedPart(const std::vector<std::string>& captions, bool at_end) {
    std::map<std::string, std::size_t> counts;
    for (const std::string& caption : captions) {
        for (const std::string& part : CandidateParts(caption, at_end)) {
            ++counts[part];
        }
    }
    // With 4 captions, ceil(0.8 × 4) = 4, so all four must share the part; with 3 captions,
    // ceil(2.4) = 3, so again every one must.
    const auto enough = std::max<std::size_t>(
        kFewestCaptions,
        static_cast<std::size_t>(std::ceil(kSharedShare * static_cast<double>(captions.size()))));
    std::string shared;
    // Only a strictly longer part replaces the current one, and the map runs in byte order, so
    // among parts of equal length the byte-wise smallest is kept.
    for (const auto& [part, count] : counts) {
        if (count >= enough && part.size() > shared.size()) {
            shared = part;
        }
    }
    return shared;
}

void Drop(std::vector<std::string>& captions, const std::string& part, bool at_end) {
    if (part.empty()) {
        return;
    }
    for (std::string& caption : captions) {
        const bool holds = at_end ? caption.ends_with(part) : caption.starts_with(part);
        if (holds && caption.size() > part.size()) {
            caption = at_end ? caption.substr(0, caption.size() - part.size())
                             : caption.substr(part.size());
        }
    }
}

}  // namespace

std::vector<std::string> WithoutSharedTitleParts(std::vector<std::string> captions) {
    if (captions.size() < kFewestCaptions) {
        return captions;
    }
    Drop(captions, SharedPart(captions, true), true);
    Drop(captions, SharedPart(captions, false), false);
    return captions;
}

}  // namespace tolvane
