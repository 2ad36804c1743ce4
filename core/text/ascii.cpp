/*
 * Locale-free ASCII helpers: case folding touches only A to Z, so the bytes of UTF-8 or any other
 * multibyte text pass through unchanged, and the hex helpers read or write single digits.
 */
#include "core/text/ascii.h"

namespace tolvane {

std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view lower_start) {
    if (text.size() < lower_start.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower_start.size(); ++i) {
        const char c = text[i];
        // Only `text` is folded, so `lower_start` must already be lower case: "HTTP" matches
        // "http" but never "HTTP".
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_start[i]) {
            return false;
        }
    }
    return true;
}

int HexDigitValue(char c) {
    if (IsAsciiDigit(c)) {
        return c - '0';
    }
    // Setting bit 0x20 turns A-F into a-f; only the bytes 0x41-0x46 and 0x61-0x66 land in that
    // range.
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters) {
    const std::string_view digits =
        letters == HexLetters::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
    // High nibble first: the byte 0x3A gives "3a", or "3A" with upper-case letters.
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

}  // namespace tolvane
