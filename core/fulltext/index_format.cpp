/*
 * Writes the parts of a full-text index. Words are front-coded against the word before them.
 * Numbers are base-32 with their last digit drawn from another part of the digit table than the
 * leading ones. Strings are quoted for JSON. Words are UTF-8 but ordered by UTF-16 code units:
 * BeforeInUtf16 decides that order and ShortestStartAfter uses it. NewBuildName makes random build
 * names of the shape IsBuildName accepts.
 */
#include "core/fulltext/index_format.h"

#include <unistd.h>

#include <algorithm>
#include <random>

#include "core/text/ascii.h"
#include "core/text/encodings.h"

namespace tolvane {
namespace {

// The bytes of the characters that `a` and `b` start with alike. Words are UTF-8, where a
// character starts alike only if its whole sequence does.
std::size_t SharedStartBytes(std::string_view a, std::string_view b) {
    std::size_t bytes = 0;
    while (bytes < a.size() && bytes < b.size() && a[bytes] == b[bytes]) {
        ++bytes;
    }
    // Backs out of a split character: for "é" (C3 A9) against "è" (C3 A8), the one shared byte C3
    // is dropped, giving 0.
    while (bytes > 0 && bytes < a.size() && IsUtf8ContinuationByte(a[bytes])) {
        --bytes;
    }
    return bytes;
}

}  // namespace

void AppendIndexNumber(std::string& out, std::uint32_t number) {
    int shift = 0;
    // Finds the highest nonzero 5-bit group, up to shift 30, whose group holds the top 2 bits. For
    // 40 (1·32+8), shift is 5, so kIndexDigits[33] then kIndexDigits[8] are appended; zero gives
    // kIndexDigits[0] alone.
    while (shift + 5 < 32 && (number >> (shift + 5)) != 0) {
        shift += 5;
    }
    for (; shift > 0; shift -= 5) {
        out.push_back(kIndexDigits[32 + ((number >> shift) & 31)]);
    }
    out.push_back(kIndexDigits[number & 31]);
}

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const char32_t code = NextCodePoint(text, at);
            // U+2028 and U+2029 are valid in JSON but end a line in JavaScript, so they are
            // escaped too.
            if (code == 0x2028 || code == 0x2029) {
                out += code == 0x2028 ? "\\u2028" : "\\u2029";
            } else {
                AppendUtf8(out, code);
            }
            continue;
        }
        ++at;
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte < 0x20) {
            out += "\\u00";
            AppendHexByte(out, byte);
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    out.push_back('"');
}

// UTF-8's byte order is that of the code points, which differs from UTF-16's only where a
// character beyond U+FFFF (a surrogate pair, 0xD800...) meets one from U+E000 to U+FFFF.
bool BeforeInUtf16(std::string_view a, std::string_view b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
        return a.size() < b.size();
    }
    // The bytes differ inside a character: compare the two characters from their lead bytes.
    std::size_t at_a = static_cast<std::size_t>(mismatch.first - a.begin());
    std::size_t at_b = static_cast<std::size_t>(mismatch.second - b.begin());
    // Both strings agree up to the mismatch, so both indexes step back to the same lead byte
    // together.
    while (at_a > 0 && IsUtf8ContinuationByte(a[at_a])) {
        --at_a;
        --at_b;
    }
    // A character beyond U+FFFF compares by its high surrogate: U+1F600 maps to 0xD83D and sorts
    // before U+FFFD, though its UTF-8 lead F0 follows EF. Equal units fall back to the code point.
    const auto unit = [](char32_t code) {
        return code >= 0x10000 ? 0xD800 + ((code - 0x10000) >> 10) : code;
    };
    const char32_t code_a = NextCodePoint(a, at_a);
    const char32_t code_b = NextCodePoint(b, at_b);
    return unit(code_a) != unit(code_b) ? unit(code_a) < unit(code_b) : code_a < code_b;
}

std::string_view ShortestStartAfter(std::string_view word, std::string_view before) {
    // Only ends on a character boundary are tried. With before "apple" and word "apricot", "a" and
    // "ap" are prefixes of "apple" and sort before it; "apr" is returned.
    for (std::size_t end = 1; end < word.size(); ++end) {
        const bool character_ends = !IsUtf8ContinuationByte(word[end]);
        if (character_ends && BeforeInUtf16(before, word.substr(0, end))) {
            return word.substr(0, end);
        }
    }
    return word;
}

std::string FrontCodedWords(const std::vector<std::string>& words) {
    std::string text;
    std::string_view before;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        const std::size_t shared = SharedStartBytes(word, before);
        // The shared part is counted in characters, not bytes. "car" then "cart" gives the digit
        // for 0 and "car", then a space, the digit for 3 and "t".
        AppendIndexNumber(text, static_cast<std::uint32_t>(
                                    Utf8CharacterCount(std::string_view(word).substr(0, shared))));
        text.append(word, shared);
        before = word;
    }
    return text;
}

std::string NewBuildName() {
    std::random_device device;
    // Seeded from two random_device draws and the process id.
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                           static_cast<std::uint64_t>(::getpid()));
    std::string name = "b";
    for (int i = 0; i < 6; ++i) {
        AppendHexByte(name, static_cast<unsigned char>(random() & 0xFF));
    }
    return name;
}

bool IsBuildName(std::string_view name) {
    // "b" and 12 hex digits, the length of NewBuildName's six bytes.
    constexpr std::size_t kHexDigits = 12;
    return name.size() == 1 + kHexDigits && name[0] == 'b' &&
           std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace tolvane
