/*
 * UTF-8 validation and decoding, with Windows-1252 and UTF-16 as the other sources that are
 * converted. SequenceLength and SecondByteFits together reject overlong forms, surrogates and code
 * points past U+10FFFF using only the first two bytes, so later bytes need checking only as
 * continuation bytes; IsValidUtf8 and NextCodePoint both rely on that pair. Runs of ASCII are
 * passed over eight bytes at a time, so mostly-ASCII text rarely reaches the per-byte loop. AsUtf8
 * ties these together: valid UTF-8 comes back as it is, and anything else is read as Windows-1252.
 */
#include "core/text/encodings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tolvane {
namespace {

// The characters of the bytes 0x80 to 0x9F; every other byte stands for its own code point.
constexpr std::array<char16_t, 32> kWindows1252High = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

// The length of the UTF-8 sequence that `lead` begins, 0 for a byte that begins none.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are left out: any two-byte sequence they begin would be an overlong form of an
    // ASCII character. F5 and above would encode past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Whether the second byte fits the lead byte (no overlong forms, no surrogates, nothing past
// U+10FFFF); later bytes only need to be continuation bytes.
bool SecondByteFits(unsigned char lead, unsigned char second) {
    // E0 80 would be overlong, so E0 needs A0 to BF; ED A0 would begin U+D800, a surrogate, so ED
    // stops at 9F; F0 needs 90 or above, and F4 stops at 8F, the edge of U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    return second >= low && second <= high;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t WordAt(std::string_view bytes, std::size_t at) {
    std::uint64_t word = 0;
    // memcpy reads eight bytes at any alignment; the caller must leave eight in range. Byte order
    // does not matter, because only the high bit of each byte is tested.
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

// The index of the first byte at or after `from` that is not ASCII, or the text's size; eight
// bytes are looked at together while they are all ASCII.
std::size_t SkipAscii(std::string_view bytes, std::size_t from) {
    std::size_t i = from;
    // Whole words are skipped only while all eight high bits are clear; the byte loop then finds
    // the exact first non-ASCII byte.
    while (i + sizeof(std::uint64_t) <= bytes.size() && (WordAt(bytes, i) & kHighBits) == 0) {
        i += sizeof(std::uint64_t);
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i;
}

}  // namespace

// Whether every byte is ASCII: the bytes or'ed together eight at a time, with no branch per word
// (the last word may overlap the one before). Most lists are ASCII throughout, so this is the
// whole check for nearly every line.
bool IsAscii(std::string_view bytes) {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::uint64_t seen = 0;
    if (bytes.size() < kWord) {
        for (const char byte : bytes) {
            seen |= static_cast<unsigned char>(byte);
        }
        return (seen & kHighBits) == 0;
    }
    for (std::size_t i = 0; i + kWord <= bytes.size(); i += kWord) {
        seen |= WordAt(bytes, i);
    }
    // For 10 bytes the loop reads bytes 0-7 and this line reads 2-9; reading bytes 2-7 twice
    // changes nothing in an or.
    seen |= WordAt(bytes, bytes.size() - kWord);
    return (seen & kHighBits) == 0;
}

// The branch is chosen by value alone; keeping the value at most U+10FFFF is up to the caller.
// U+20AC takes the three-byte branch: E2, 82, AC.
void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (character >> 6)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (character >> 12)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (character >> 18)));
        out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

char32_t NextCodePoint(std::string_view bytes, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int length = SequenceLength(lead);
    if (length == 1) {
        ++at;
        return lead;
    }
    // The length is checked before bytes[at + 1] is read, so a lead byte cut off at the end never
    // reads past the text.
    if (length == 0 || at + static_cast<std::size_t>(length) > bytes.size() ||
        !SecondByteFits(lead, static_cast<unsigned char>(bytes[at + 1]))) {
        ++at;
        return kReplacementCodePoint;
    }
    // Keeps the lead's payload bits: 0x1F for a two-byte sequence, 0x0F for three, 0x07 for four.
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        if (!IsUtf8ContinuationByte(static_cast<char>(next))) {
            // Only the lead is passed over, so each remaining byte of the broken sequence is read
            // again by the calls that follow.
            ++at;
            return kReplacementCodePoint;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

// Counts bytes that are not continuation bytes, so in malformed text each stray lead or invalid
// byte counts as one character.
std::size_t Utf8CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsUtf8ContinuationByte(c); }));
}

std::string_view Utf8Prefix(std::string_view text, std::size_t max_characters) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The counter rises at each character start, and the cut falls before the start where it
        // reaches max_characters. With max 2, "abc" is cut at index 2 to "ab"; max 0 gives "" for
        // any non-empty text.
        if (!IsUtf8ContinuationByte(text[at]) && characters++ == max_characters) {
            return text.substr(0, at);
        }
    }
    return text;
}

bool IsValidUtf8(std::string_view bytes, bool may_be_cut) {
    if (IsAscii(bytes)) {
        return true;
    }
    std::size_t i = SkipAscii(bytes, 0);
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = SequenceLength(lead);
        if (length == 0) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            if (i + static_cast<std::size_t>(k) >= bytes.size()) {
                // The text ends inside the sequence: it counts as well formed only when the caller
                // allows a cut end.
                return may_be_cut;
            }
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            const bool fits = k == 1 ? SecondByteFits(lead, next)
                                     : IsUtf8ContinuationByte(static_cast<char>(next));
            if (!fits) {
                return false;
            }
        }
        // Resumes after the sequence and passes over any ASCII that follows it.
        i = SkipAscii(bytes, i + static_cast<std::size_t>(length));
    }
    return true;
}

char16_t Windows1252Character(unsigned char byte) {
    // Only 0x80 to 0x9F go through the table; every other byte is its own code point.
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    // A guess for mixed text: each byte becomes one to three UTF-8 bytes, and the string grows
    // past the guess when needed.
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char byte : bytes) {
        AppendUtf8(text, Windows1252Character(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string Utf16ToUtf8(std::string_view bytes, bool little_endian) {
    const auto unit_at = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(little_endian ? first | (second << 8) : (first << 8) | second);
    };
    const auto is_high = [](char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto is_low = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t unit = unit_at(at);
        // A high surrogate pairs only when a whole next unit exists and is low. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (is_high(unit) && at + 3 < bytes.size() && is_low(unit_at(at + 2))) {
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(at + 2) - 0xDC00));
            // Passes over the low unit; the loop's own step passes over the high one.
            at += 2;
        } else {
            AppendUtf8(text, is_high(unit) || is_low(unit) ? kReplacementCodePoint : unit);
        }
    }
    // An odd byte count leaves one byte without a partner.
    if (at < bytes.size()) {
        AppendUtf8(text, kReplacementCodePoint);
    }
    return text;
}

// The result points into `bytes` or into `scratch`, so whichever it is must outlive the view; for
// valid input `scratch` is left untouched.
std::string_view AsUtf8(std::string_view bytes, std::string& scratch) {
    if (IsValidUtf8(bytes)) {
        return bytes;
    }
    scratch = Windows1252ToUtf8(bytes);
    return scratch;
}

}  // namespace tolvane
