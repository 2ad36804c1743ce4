#pragma once

// Reading a built full-text index back (docs/full-text-index.md) for the tests: its files
// parsed, its number strings decoded, its postings and text sections listed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::testing {

// A JSON value of the index's files: a number, a string, an array or an object.
struct JsonValue {
    enum class Kind { kNumber, kString, kArray, kObject } kind = Kind::kNumber;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member `name` of an object; fails the test (and gives an empty value) when missing.
    const JsonValue& operator[](std::string_view name) const;
};

// One file of the index: `tolvaneIndexPart("<part>", <value>);`. Fails the test when the
// file does not have that shape.
struct IndexPart {
    std::string part;
    JsonValue value;
};
IndexPart ReadIndexPart(const std::string& path);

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

// The whole index of `target_folder` (ending with a separator) read back through its
// manifest and routing pieces.
struct ReadIndex {
    JsonValue manifest;
    std::vector<std::string> first_words;  // manifest.words decoded: where the word pieces start
    std::map<std::string, std::vector<IndexPosting>> postings;  // by word
    std::vector<std::vector<IndexSection>> text_pieces;         // in piece order
    // Each text piece's first item and section, as its routing piece says.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> text_firsts;
    std::vector<std::string> word_piece_first_words;  // each piece's first word read
    std::vector<std::string> word_piece_last_words;   // and its last
};
ReadIndex ReadWholeIndex(const std::string& target_folder);

}  // namespace tolvane::testing
