/*
 * Slow, byte-at-a-time versions of the program's line-ending, script string-literal and UTF-8
 * rules, and a strict recursive JSON reader, for a fuzz target to check the real code against.
 * WellFormedSequence is the one UTF-8 decoder behind CodePointsOf, IsWellFormedUtf8 and the JSON
 * string reader, so all three agree on what is malformed. AppendCodePoint is the matching encoder
 * behind Utf8Of and JSON escapes. JsonReader keeps a single offset that each of its parts advances
 * as it consumes bytes, and ReadJsonValue copies that offset back only on success.
 */
#include "fuzz/fuzz_rules.h"

#include <cstdio>
#include <cstdlib>

namespace tolvane::fuzz {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Deeper values are refused: the index's files nest two deep.
constexpr int kMostJsonDepth = 64;

// The length of the well-formed UTF-8 sequence at `bytes[at]`, with its character in `code`;
// 0 when none starts there.
std::size_t WellFormedSequence(std::string_view bytes, std::size_t at, char32_t& code) {
    // The caller must keep `at` below the size. The lead byte fixes the length and the payload
    // bits: for C3 A9 the length is 2 and the code starts as 0x03, then becomes (0x03 << 6) | 0x29
    // = 0xE9.
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Lead bytes 0x80 to 0xBF (continuation bytes) and 0xF8 and up reach the final else and start
    // nothing.
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused rather than read past the end.
    if (at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        // Each following byte must have the form 10xxxxxx; its low six bits are shifted into the
        // code.
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // `least` refuses overlong forms: C0 80 decodes to 0, which is below 0x80, so every lead C0 or
    // C1 fails here. Values past U+10FFFF (from leads F5 to F7, for one) and the surrogates D800
    // to DFFF fail too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Writes the shortest UTF-8 form, the one WellFormedSequence accepts; the four-byte branch keeps
// only three bits of the top, so callers keep `code` at most U+10FFFF.
void AppendCodePoint(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A recursive-descent reader over `text_`. Each part starts with `at_` on its opening byte and
// leaves it just past what it consumed. On failure `at_` stays wherever reading stopped, which is
// why ReadJsonValue does not copy it back then.
class JsonReader {
  public:
    JsonReader(std::string_view text, std::size_t at) : text_(text), at_(at) {}
    std::size_t at() const { return at_; }

    // Dispatches on the first byte and skips no blanks before it. `depth` counts the enclosing
    // arrays and objects: in [[1]] the outer array is at 0, the inner one at 1 and the 1 at 2. A
    // value at depth 65 fails, and so does every value around it.
    bool Value(JsonValue& value, int depth) {
        if (depth > kMostJsonDepth || at_ >= text_.size()) {
            return false;
        }
        value.begin = at_;
        const char c = text_[at_];
        bool read = false;
        if (c == '"') {
            value.kind = JsonValue::Kind::kString;
            read = String(value.text);
        } else if (c == '[') {
            value.kind = JsonValue::Kind::kArray;
            read = Array(value, depth);
        } else if (c == '{') {
            value.kind = JsonValue::Kind::kObject;
            read = Object(value, depth);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = JsonValue::Kind::kNumber;
            read = Number(value);
        } else if (Word("null")) {
            read = true;
        } else if (Word("true") || Word("false")) {
            value.kind = JsonValue::Kind::kBoolean;
            value.text = text_.substr(value.begin, at_ - value.begin);
            read = true;
        }
        value.end = at_;
        return read;
    }

  private:
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Consumes `word` only when the text at `at_` begins with all of it.
    bool Word(std::string_view word) {
        if (text_.substr(at_).starts_with(word)) {
            at_ += word.size();
            return true;
        }
        return false;
    }
    void SkipBlanks() {
        while (Take(' ') || Take('\t') || Take('\n') || Take('\r')) {
        }
    }
    std::size_t Digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            ++at_;
        }
        return at_ - start;
    }

    // `at_` is on the '['. Each item is appended before it is read. A comma must be followed by
    // another item, so [1,] fails because ']' starts no value.
    bool Array(JsonValue& value, int depth) {
        ++at_;
        SkipBlanks();
        if (Take(']')) {
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (!Value(value.items.emplace_back(), depth + 1)) {
                return false;
            }
            SkipBlanks();
            if (Take(']')) {
                return true;
            }
            if (!Take(',')) {
                return false;
            }
        }
    }

    // Works like Array, but each member is a string name, a colon and a value. A repeated name is
    // kept as a further member.
    bool Object(JsonValue& value, int depth) {
        ++at_;
        SkipBlanks();
        if (Take('}')) {
            return true;
        }
        for (;;) {
            SkipBlanks();
            auto& [name, member] = value.members.emplace_back();
            // A name must begin with a double quote, so bare and single-quoted names fail.
            if (at_ >= text_.size() || text_[at_] != '"' || !String(name)) {
                return false;
            }
            SkipBlanks();
            if (!Take(':')) {
                return false;
            }
            SkipBlanks();
            if (!Value(member, depth + 1)) {
                return false;
            }
            SkipBlanks();
            if (Take('}')) {
                return true;
            }
            if (!Take(',')) {
                return false;
            }
        }
    }

    // Follows JSON's number grammar. In -0.5e+3 everything is read, while -, 1. and 1e all fail.
    // In 01 only the 0 is read, and the 1 is left for the caller.
    bool Number(JsonValue& value) {
        Take('-');
        if (!Take('0') && Digits() == 0) {
            return false;
        }
        // Take('.') consumes the dot before Digits runs, so a dot with no digit after it fails.
        if (Take('.') && Digits() == 0) {
            return false;
        }
        if (Take('e') || Take('E')) {
            if (!Take('+')) {
                Take('-');
            }
            if (Digits() == 0) {
                return false;
            }
        }
        value.text = text_.substr(value.begin, at_ - value.begin);
        return true;
    }

    // Reads exactly four hex digits of either case, advancing `at_` once per digit; 00e9 gives
    // 0xE9.
    bool Hex4(char32_t& code) {
        code = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ >= text_.size()) {
                return false;
            }
            const char c = text_[at_];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return true;
    }

    // `at_` is on the backslash; both it and the escaped byte are consumed before the switch.
    bool Escape(std::string& out) {
        if (at_ + 1 >= text_.size()) {
            return false;
        }
        const char escaped = text_[at_ + 1];
        at_ += 2;
        switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u': {
                char32_t code = 0;
                // A low surrogate may not come first and fails here.
                if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
                    return false;
                }
                // A high surrogate must be followed at once by an escaped low one. For D83D then
                // DE00 the pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (code >= 0xD800 && code <= 0xDBFF) {
                    char32_t low = 0;
                    if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                        return false;
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendCodePoint(out, code);
                return true;
            }
            default:
                return false;
        }
    }

    // `at_` is on the opening quote. Unescaped bytes are copied as written once WellFormedSequence
    // accepts them, so `out` stays UTF-8. Reaching the end without a closing quote fails.
    bool String(std::string& out) {
        ++at_;
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            // Raw bytes below 0x20, tab and line feed among them, must be escaped; 0x7F passes.
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (!Escape(out)) {
                    return false;
                }
                continue;
            }
            char32_t code = 0;
            const std::size_t length = WellFormedSequence(text_, at_, code);
            // Only a raw U+2028 or U+2029 is refused here; their escaped forms are decoded by
            // Escape.
            if (length == 0 || code == 0x2028 || code == 0x2029) {
                return false;
            }
            out += text_.substr(at_, length);
            at_ += length;
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_;
};

}  // namespace

// Stops at the first NUL even when bytes follow it. For example, a CR b LF CR LF becomes a CR LF b
// CR LF CR LF: the lone CR and the lone LF each become a pair, and the final CR LF is copied once.
std::string CrLfText(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r') {
            text += "\r\n";
            // A CR followed by an LF consumes both, so CR LF is not doubled.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else if (bytes[i] == '\n') {
            text += "\r\n";
        } else {
            text += bytes[i];
        }
    }
    return text;
}

// Only a CR followed by an LF ends a line; a lone CR or LF stays inside the line. `open` tells
// whether text followed the last break: a CR LF b gives [a, b], a CR LF gives [a], CR LF CR LF
// gives two empty lines, and empty text gives none.
std::vector<std::string> CrLfLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            ++i;
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open) {
        lines.push_back(line);
    }
    return lines;
}

// After a backslash only a backslash, a double quote or a single quote may follow, whichever quote
// opened the literal. The other quote may also stand raw. On any failure `at` is left unchanged.
std::optional<std::string> ReadStringLiteral(std::string_view text, std::size_t& at) {
    if (at >= text.size() || (text[at] != '\'' && text[at] != '"')) {
        return std::nullopt;
    }
    const char quote = text[at];
    std::string content;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) {
            at = i + 1;
            return content;
        }
        if (c == '\r' || c == '\n') {
            return std::nullopt;
        }
        if (c == '\\') {
            if (i + 1 >= text.size()) {
                return std::nullopt;
            }
            const char escaped = text[++i];
            if (escaped != '\\' && escaped != '"' && escaped != '\'') {
                return std::nullopt;
            }
            content += escaped;
        } else {
            content += c;
        }
    }
    return std::nullopt;
}

std::u32string CodePointsOf(std::string_view bytes) {
    std::u32string codes;
    // An invalid byte advances by one only, so the bytes after it are read afresh: E9 41 gives
    // U+FFFD, then A.
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = WellFormedSequence(bytes, at, code);
        codes += length == 0 ? kReplacement : code;
        at += length == 0 ? 1 : length;
    }
    return codes;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = WellFormedSequence(bytes, at, code);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string Utf8Of(std::u32string_view codes) {
    std::string text;
    for (const char32_t code : codes) {
        AppendCodePoint(text, code);
    }
    return text;
}

// Each well-formed sequence comes out unchanged, and each invalid byte becomes EF BF BD.
std::string WithInvalidUtf8Replaced(std::string_view bytes) {
    return Utf8Of(CodePointsOf(bytes));
}

// Invalid bytes compare as U+FFFD. Code points from U+10000 up are split into surrogate pairs
// first, which reorders them against the top of the BMP: U+FFFF comes after U+10000, whose first
// unit is 0xD800.
bool BeforeInUtf16(std::string_view a, std::string_view b) {
    const auto units = [](std::string_view text) {
        std::u16string units;
        for (const char32_t code : CodePointsOf(text)) {
            if (code >= 0x10000) {
                units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(code);
            }
        }
        return units;
    };
    // Compares code unit by code unit, and a prefix comes first.
    return units(a) < units(b);
}

// A linear search, so the first of any duplicate names wins; a value that is not an object has no
// members and gives nullptr.
const JsonValue* JsonValue::Member(std::string_view name) const {
    for (const auto& [member_name, member] : members) {
        if (member_name == name) {
            return &member;
        }
    }
    return nullptr;
}

// Reads from depth 0. On failure `at` keeps its old value and anything partly read is dropped.
// Bytes after the value, blank or not, are left for the caller.
std::optional<JsonValue> ReadJsonValue(std::string_view text, std::size_t& at) {
    JsonReader reader(text, at);
    JsonValue value;
    if (!reader.Value(value, 0)) {
        return std::nullopt;
    }
    at = reader.at();
    return value;
}

// Prints `what` to standard error and aborts, so a broken rule never returns to the caller.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace tolvane::fuzz
