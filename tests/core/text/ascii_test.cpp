/*
 * Tests the ASCII helpers: lower-casing and case-insensitive prefix checks that change only A to
 * Z, and reading and writing hexadecimal digits.
 */
#include "core/text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(AsciiTest, LowerCasesOnlyAsciiLetters) {
    // "Ä" (C3 84) and a Windows-1252 "Ä" (C4) keep their bytes: only A to Z change.
    EXPECT_EQ(AsciiLowerCase("Index.HTML \xC3\x84\xC4 @[Z]"), "index.html \xC3\x84\xC4 @[z]");
    EXPECT_TRUE(StartsWithNoCase("FILE:///srv", "file:"));
    EXPECT_TRUE(StartsWithNoCase("file:", "file:"));
    EXPECT_FALSE(StartsWithNoCase("fil", "file:"));
    // A byte above 0x7F must not match an ASCII letter, even when its low bits would.
    EXPECT_FALSE(StartsWithNoCase("\xC6ILE:", "file:"));
}

// Every digit 0 to 9 and every letter a to f in either case gives 0 to 15. Anything else gives -1,
// including the characters just beside those ranges, NUL and a high byte. AppendHexByte always
// writes two digits, zero-padded, in lower case unless kUpper is given: 0x00 gives "00" and 0xAB
// gives "ab", then "AB".
TEST(AsciiTest, ReadsAndWritesHexadecimalDigits) {
    const struct {
        char digit;
        int value;
    } digits[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15}, {'g', -1},  {'G', -1},
                  {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\0', -1}, {'\xC1', -1}};
    for (const auto& row : digits) {
        EXPECT_EQ(HexDigitValue(row.digit), row.value) << static_cast<int>(row.digit);
    }
    std::string out;
    AppendHexByte(out, 0x00);
    AppendHexByte(out, 0x7F);
    AppendHexByte(out, 0xAB);
    AppendHexByte(out, 0xAB, HexLetters::kUpper);
    EXPECT_EQ(out, "007fabAB");
}

}  // namespace
}  // namespace tolvane
