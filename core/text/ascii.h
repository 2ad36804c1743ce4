#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// Byte-level rules for the ASCII part of a text, whatever the encoding of the rest.

// The ASCII letters and digits alone, whatever the locale (std::isalpha follows it).
constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// `text` with the ASCII letters A to Z in lower case, every other byte as it is.
std::string AsciiLowerCase(std::string_view text);

// True when `text` starts with `lower_start` (ASCII, in lower case) in any letter case.
bool StartsWithNoCase(std::string_view text, std::string_view lower_start);

// The value of `c` as a hexadecimal digit (0-9, a-f, A-F); -1 when it is none.
int HexDigitValue(char c);

// `byte` as two hexadecimal digits appended to `out`: letters in lower case (escapes such as
// "\u001f", "\x7f", generated names), or in upper case where the rule asks for it (a URL's
// percent-encoding).
enum class HexLetters { kLower, kUpper };
void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters = HexLetters::kLower);

}  // namespace tolvane
