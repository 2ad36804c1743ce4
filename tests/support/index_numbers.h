#pragma once

// The index's numbers and the manifest's "words" read back strictly (docs/full-text-index.md),
// without a test framework: the tests' index reader and the fuzz target both use them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fulltext/index_format.h"
#include "core/text/encodings.h"

namespace tolvane::testing {

// The numbers `digits` hold; nothing when a character is no digit of the index, a number does
// not fit 32 bits, or the last one is cut short.
inline std::optional<std::vector<std::uint32_t>> ReadIndexNumbers(std::string_view digits) {
    std::vector<std::uint32_t> numbers;
    std::uint64_t number = 0;
    bool open = false;
    for (const char digit : digits) {
        const std::size_t value = kIndexDigits.find(digit);
        if (value == std::string_view::npos) {
            return std::nullopt;
        }
        number = number * 32 + (value & 31);
        if (number > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        open = value >= 32;
        if (!open) {
            numbers.push_back(static_cast<std::uint32_t>(number));
            number = 0;
        }
    }
    if (open) {
        return std::nullopt;
    }
    return numbers;
}

// The manifest's "words": each entry the number of characters it shares with the word before,
// then the characters after them, the entries apart by blanks. Nothing when an entry does not
// start with one such number, or shares more characters than the word before has.
inline std::optional<std::vector<std::string>> ReadFirstWords(std::string_view text) {
    std::vector<std::string> words;
    std::string before;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        std::size_t digits = 0;
        while (digits < entry.size() && kIndexDigits.find(entry[digits]) >= 32) {
            ++digits;
        }
        if (digits == entry.size()) {
            return std::nullopt;
        }
        const std::optional<std::vector<std::uint32_t>> shared =
            ReadIndexNumbers(entry.substr(0, digits + 1));
        if (!shared || shared->size() != 1) {
            return std::nullopt;
        }
        std::size_t bytes = 0;
        for (std::uint32_t characters = (*shared)[0]; characters > 0; --characters) {
            if (bytes == before.size()) {
                return std::nullopt;
            }
            NextCodePoint(before, bytes);
        }
        before = before.substr(0, bytes) + std::string(entry.substr(digits + 1));
        words.push_back(before);
        start = end + 1;
    }
    return words;
}

}  // namespace tolvane::testing
