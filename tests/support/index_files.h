#pragma once

// Reading a built full-text index back for the tests, through the page's own reader run in Node
// (read_index.js): its manifest, its postings and text sections listed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::testing {

// The rows of the format's case table (index_format_cases.txt), which the page's tests read too,
// whose first field is `kind`, without it. Fails the test when there is none.
std::vector<std::vector<std::string>> IndexFormatCases(const std::string& kind);

// The numbers of a number string.
std::vector<std::uint32_t> DecodeIndexNumbers(std::string_view digits);

// The manifest's "words": each entry, after a blank, is the number of characters (code points)
// it shares with the entry before, then the rest of the word.
std::vector<std::string> DecodeFirstWords(std::string_view text);

// One posting: a section of an item holding a word, and its weight.
struct IndexPosting {
    std::uint32_t item;
    std::uint32_t section;
    std::uint32_t weight;
    bool operator==(const IndexPosting&) const = default;
};

// A section of a text piece.
struct IndexSection {
    std::uint32_t item;
    std::uint32_t section;
    std::string heading;
    std::string id;
    std::string text;
    bool operator==(const IndexSection&) const = default;
};

// The build folder of the index of `target_folder` (ending with a separator): the one its
// engine.js names, else the only one there is.
std::string IndexBuildOf(const std::string& target_folder);

// A member of the manifest, as text and as a number.
struct ManifestValue {
    std::string text;
    double number = 0;
};

struct Manifest {
    std::map<std::string, ManifestValue> members;
    // The member `name`; fails the test (and gives an empty value) when missing.
    const ManifestValue& operator[](const std::string& name) const;
};

// The whole index of `target_folder` (ending with a separator) as the page reads it, through
// its manifest and routing pieces. Fails the test when the page takes no manifest or a piece
// cannot be read.
struct ReadIndex {
    Manifest manifest;
    std::vector<std::string> first_words;  // manifest.words decoded: where the word pieces start
    std::vector<std::string> words;        // every word, in the order the pieces hold them
    std::map<std::string, std::vector<IndexPosting>> postings;  // by word
    std::vector<std::vector<IndexSection>> text_pieces;         // in piece order
    // Each text piece's first item and section, as its routing piece says.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> text_firsts;
    std::vector<std::string> word_piece_first_words;  // each piece's first word read
    std::vector<std::string> word_piece_last_words;   // and its last
};
ReadIndex ReadWholeIndex(const std::string& target_folder);

}  // namespace tolvane::testing
