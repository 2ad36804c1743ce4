#pragma once

// How the full-text index spells what it holds (docs/full-text-index.md): its strings, its
// numbers, the order of its words and the manifest's first words. The writer (text_index.h)
// puts these together; the page reads them back (page/engine/fulltext/index_reader.js).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The manifest's "format": the page reads only an index of the format it was built with.
inline constexpr int kIndexFormat = 4;

// The digits of the index's numbers, each worth its place.
inline constexpr std::string_view kIndexDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

// The numbers of the index's strings ("Numbers in strings"): five bits a digit (kIndexDigits),
// higher digits first, each digit but the last 32 higher.
void AppendIndexNumber(std::string& out, std::uint32_t number);

// A JSON string of UTF-8 text; a byte that is no UTF-8 becomes U+FFFD, so every file is valid
// UTF-8. U+2028 and U+2029 are escaped too: older scripts end a line at them.
void AppendJsonString(std::string& out, std::string_view text);

// Whether `a` comes before `b` as JavaScript compares strings: by UTF-16 code units. The page
// finds a word's piece by comparing words so.
bool BeforeInUtf16(std::string_view a, std::string_view b);

// The shortest start of `word` that comes after `before` (which comes before `word`): where
// the manifest cuts the word pieces, as short as it can be.
std::string_view ShortestStartAfter(std::string_view word, std::string_view before);

// The manifest's "words": each of `words` (UTF-8) after the number of characters (code points)
// it shares with the one before, the entries apart by blanks. The words hold no blank.
std::string FrontCodedWords(const std::vector<std::string>& words);

// A new build's folder name: "b" and 12 random lower-case hex digits.
std::string NewBuildName();

// True for the name of a build's folder in tolvane-index/: "b" and 12 lower-case hex digits.
bool IsBuildName(std::string_view name);

}  // namespace tolvane
