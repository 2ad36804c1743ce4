/*
 * Checks the pieces of the full-text index format: number encoding, front-coded first words,
 * string order by UTF-16 code units, JSON strings and build names. The number and word cases come
 * as rows from IndexFormatCases, and each encoding is also decoded back with the test-support
 * decoders.
 */
#include "core/fulltext/index_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fault_env.h"
#include "tests/support/index_files.h"

namespace tolvane {
namespace {

using testing::DecodeFirstWords;
using testing::DecodeIndexNumbers;

TEST(IndexFormatTest, NumbersAreFiveBitsADigitHigherFirst) {
    std::string all;
    std::vector<std::uint32_t> numbers;
    for (const std::vector<std::string>& row : testing::IndexFormatCases("number")) {
        const auto number = static_cast<std::uint32_t>(std::stoul(row.at(0)));
        std::string digits;
        AppendIndexNumber(digits, number);
        EXPECT_EQ(digits, row.at(1)) << number;
        all += digits;
        numbers.push_back(number);
    }
    // Decoding all the digits joined back into the same numbers shows each encoding ends where the
    // next begins.
    EXPECT_EQ(DecodeIndexNumbers(all), numbers);
}

TEST(IndexFormatTest, FirstWordsAreFrontCodedByCodePoints) {
    for (const std::vector<std::string>& row : testing::IndexFormatCases("words")) {
        const std::vector<std::string> words(row.begin() + 1, row.end());
        // Each row holds the expected coding first and the words after it; the words must come
        // back from decoding.
        EXPECT_EQ(FrontCodedWords(words), row.at(0));
        EXPECT_EQ(DecodeFirstWords(row.at(0)), words) << row.at(0);
    }
}

// JavaScript compares strings by UTF-16 code units: a character beyond U+FFFF (a surrogate
// pair) comes before one from U+E000 up, though its UTF-8 bytes come after.
TEST(IndexFormatTest, WordsCompareAsJavaScriptComparesThem) {
    const struct {
        std::string a;
        std::string b;
    } ordered[] = {
        {"", "a"},
        {"a", "ab"},
        {"ab", "b"},
        {"z", "\u00e9"},
        {"\u00e9", "\u00ea"},
        {"\U00010000", "\ue000"},
        {"\U00010000x", "\ue000"},
        {"\U0001d49c", "\U0001d49d"},
    };
    for (const auto& c : ordered) {
        EXPECT_TRUE(BeforeInUtf16(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_FALSE(BeforeInUtf16(c.b, c.a)) << c.b << " " << c.a;
    }
    // Equal strings are not before each other, so the order is strict.
    EXPECT_FALSE(BeforeInUtf16("same", "same"));
}

TEST(IndexFormatTest, JsonStringsAreValidUtf8WithTheLineEndsOfOldScriptsEscaped) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"\"quoted\" \\ back", "\"\\\"quoted\\\" \\\\ back\""},
        {"tab\there\n", "\"tab\\u0009here\\u000a\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
    };
    for (const auto& c : cases) {
        std::string json;
        AppendJsonString(json, c.text);
        EXPECT_EQ(json, c.json) << c.text;
    }
}

TEST(IndexFormatTest, BuildNamesAreNewAndRecognised) {
    const std::string name = NewBuildName();
    EXPECT_TRUE(IsBuildName(name)) << name;
    // Two calls give different names.
    EXPECT_NE(NewBuildName(), name);
    // Each rejected name differs from "b0123456789ab" by its length, first letter, a capital or a
    // slash.
    for (const char* other : {"", "b", "b0123456789a", "b0123456789abc", "B0123456789ab",
                              "c0123456789ab", "b0123456789aB", "b0123456789a/"}) {
        EXPECT_FALSE(IsBuildName(other)) << other;
    }
}

}  // namespace
}  // namespace tolvane
